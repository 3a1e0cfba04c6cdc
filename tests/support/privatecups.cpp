/*
 * Runs cupsd in a forked child whose whole configuration lives in a new temporary directory. This
 * process and every command it starts are pointed at the scheduler's socket. The constructor must
 * write the configuration, start the scheduler and wait for its socket before lpadmin adds the two
 * queues. Both queues use a shell backend that appends to a file per queue. Tests then act through
 * CUPS command-line tools (Run) and IPP requests on the default connection. Stop ends and reaps
 * the scheduler; the destructor also restores the server setting and removes the directory.
 */
#include "tests/support/privatecups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/command.h"

namespace support {
namespace {

using namespace std::chrono_literals;

// Limits each WaitUntil; at a 20 ms poll that is at most about a thousand checks.
constexpr auto Patience = 20s;
constexpr auto PollInterval = 20ms;
constexpr const char* CupsDaemon = "/usr/sbin/cupsd";
constexpr const char* SystemServerBin = "/usr/lib/cups";

// The backend: with no arguments it lists no devices; for a job it appends the document
// (its file, or standard input) to the file its device URI names.
constexpr const char* Backend = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
out=${DEVICE_URI#testfile:}
if [ $# -ge 6 ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
)";

// A printer that takes PDF: the scheduler's filters turn text into PDF (texttopdf) for it.
constexpr const char* PdfPrinterPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PHONEPDF.PPD"
*Manufacturer: "Phonebook"
*Product: "(Test PDF printer)"
*ModelName: "Phonebook test PDF printer"
*ShortNickName: "Phonebook test PDF printer"
*NickName: "Phonebook test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a missing file gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scheduler ends with the test process, however that ends.
pid_t StartScheduler(const std::filesystem::path& directory) {
  const std::string conf = (directory / "cupsd.conf").string();
  const std::string files = (directory / "cups-files.conf").string();
  const pid_t pid = fork();
  if (pid == 0) {
    // Set before exec so the scheduler itself gets SIGTERM when the test process dies.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // -f keeps cupsd in the foreground, so this pid is the scheduler that Stop kills and reaps. -c
    // and -s point it at the private configuration.
    execl(CupsDaemon, CupsDaemon, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails; the child leaves without running any of the test process's
    // cleanup.
    _exit(127);
  }
  return pid;
}

// Runs a CUPS command against the private scheduler; true when it succeeded. What it says
// (lpadmin's note that drivers are deprecated) is not shown.
bool Run(const std::vector<std::string>& arguments) { return RunCommand(arguments).exitCode == 0; }

template <typename Condition>
bool WaitUntil(Condition condition) {
  // The condition is checked before the first sleep, so a condition that already holds costs no
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(PollInterval);
  }
  return true;
}

std::string QueueUri(const char* queue = PrivateCups::Queue) {
  // The request goes over the default connection to the socket, so this URI only names the printer
  // to the scheduler.
  std::array<char, HTTP_MAX_URI> uri{};
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                   ippPort(), "/printers/%s", queue);
  return uri.data();
}

int ActiveJobs(const char* queue) {
  cups_job_t* jobs = nullptr;
  // Only the count of active jobs matters, so the list is freed at once.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  return count;
}

}  // namespace

PrivateCups::PrivateCups() {
  std::string pattern = (std::filesystem::temp_directory_path() / "phonebook-cups-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the new directory's name.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no temporary directory for the scheduler";
    return;
  }
  directory_ = pattern;
  socket_ = directory_ / "cups.sock";
  WriteConfiguration();
  pid_ = StartScheduler(directory_);
  // The environment variable reaches the commands started by Run, and cupsSetServer covers this
  // process's own libcups calls.
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  cupsSetServer(socket_.c_str());
  // A failed fork gives -1, so Stop does nothing. A child that started is killed and reaped.
  if (pid_ <= 0 || !WaitForScheduler()) {
    ADD_FAILURE() << "the private CUPS scheduler did not start (is cups-daemon installed?)";
    Stop();
    return;
  }
  // The "testfile:" scheme picks the private backend of that name, which drops the prefix to find
  // its output file.
  EXPECT_TRUE(Run({"lpadmin", "-p", Queue, "-E", "-v", "testfile:" + Output(Queue).string()}));
  // The PDF queue takes its model from the PPD that WriteConfiguration wrote.
  EXPECT_TRUE(Run({"lpadmin", "-p", PdfQueue, "-E", "-v", "testfile:" + Output(PdfQueue).string(), "-P",
                   (directory_ / "pdfprinter.ppd").string()}));
}

void PrivateCups::MakeDefault() { EXPECT_TRUE(Run({"lpadmin", "-d", Queue})); }

PrivateCups::~PrivateCups() {
  Stop();
  cupsSetServer(nullptr);
  unsetenv("CUPS_SERVER");
  // The directory is empty when mkdtemp failed, so nothing is removed.
  if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

void PrivateCups::WriteConfiguration() {
  // These are the directories that cups-files.conf names.
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend"}) {
    std::filesystem::create_directories(directory_ / sub);
  }
  // Filters run as an unprivileged user: they must reach the directory and write temporary
  // files.
  using std::filesystem::perms;
  // The directory is rwxr-xr-x.
  std::filesystem::permissions(directory_, perms::owner_all | perms::group_read | perms::group_exec |
                                               perms::others_read | perms::others_exec);
  // tmp can be written by all, and the sticky bit lets each user remove only their own files.
  std::filesystem::permissions(directory_ / "tmp", perms::all | perms::sticky_bit);
  // The scheduler starts its children through the helper and the filters of the installed
  // CUPS.
  for (const char* installed : {"daemon", "filter"}) {
    // Only the helper and the filters come from the installed CUPS; the backend directory is
    // private, so testfile is the only backend.
    std::filesystem::create_directory_symlink(std::filesystem::path(SystemServerBin) / installed,
                                              directory_ / "bin" / installed);
  }
  WriteText(directory_ / "pdfprinter.ppd", PdfPrinterPpd);
  const std::filesystem::path backend = directory_ / "bin/backend/testfile";
  WriteText(backend, Backend);
  // Owner only: a root scheduler runs such a backend as root, so it can write the output.
  std::filesystem::permissions(backend, std::filesystem::perms::owner_all);
  const std::string d = directory_.string();
  // The scheduler listens on the socket alone and allows every operation to every client.
  // PreserveJobFiles keeps the spooled documents that Jobs reads back.
  WriteText(directory_ / "cupsd.conf", "Listen " + socket_.string() +
                                           "\nBrowsing No\nWebInterface No\nLogLevel warn\nPreserveJobFiles Yes\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                           "</Policy>\n");
  // Every path except DataDir points inside the private directory.
  WriteText(directory_ / "cups-files.conf", "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                                                "/tmp\nCacheDir " + d + "/cache\nStateDir " + d +
                                                "/state\nServerBin " + d + "/bin\nDataDir /usr/share/cups\n"
                                                "ErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                                "/log/access_log\nPageLog " + d + "/log/page_log\n");
}

bool PrivateCups::WaitForScheduler() {
  return WaitUntil([&] {
    // Connecting is tried only once the socket file exists. A connection that opens shows that the
    // scheduler is listening, and it is closed at once.
    if (!std::filesystem::exists(socket_)) return false;
    http_t* http =
        httpConnect2(socket_.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    httpClose(http);
    return http != nullptr;
  });
}

void PrivateCups::SetReasons(const std::string& reasons) {
  // Setting printer-state-reasons through a modify-printer request makes the queue look as if its
  // printer had reported them.
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri().c_str());
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, reasons.c_str());
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  // The successful IPP statuses are the ones up to and including OK_CONFLICTING.
  EXPECT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING) << cupsLastErrorString();
}

void PrivateCups::Pause() { EXPECT_TRUE(Run({"cupsdisable", Queue})); }

void PrivateCups::Resume() { EXPECT_TRUE(Run({"cupsenable", Queue})); }

std::string PrivateCups::Printed(const char* queue) {
  // On a timeout the test fails, but the output so far is still returned.
  EXPECT_TRUE(WaitUntil([queue] { return ActiveJobs(queue) == 0; })) << "a job was never printed";
  return ReadBytes(Output(queue));
}

std::vector<PrivateCups::Job> PrivateCups::Jobs(const char* queue) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  static const char* const wanted[] = {"job-id", "job-state", "document-format"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  std::vector<Job> jobs;
  for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
       attribute = ippNextAttribute(response)) {
    // Each job-id starts a new Job, and the job-state and document-format after it fill that Job
    // in. Attributes that come before the first job-id are skipped.
    const std::string name = ippGetName(attribute) != nullptr ? ippGetName(attribute) : "";
    if (name == "job-id") {
      jobs.push_back({ippGetInteger(attribute, 0), 0, "", ""});
      std::array<char, 32> spooled{};
      // The first document of job 7 is spooled as "d00007-001"; a missing file gives an empty
      // document.
      std::snprintf(spooled.data(), spooled.size(), "d%05d-001", jobs.back().id);
      jobs.back().document = ReadBytes(directory_ / "spool" / spooled.data());
    } else if (name == "job-state" && !jobs.empty()) {
      jobs.back().state = ippGetInteger(attribute, 0);
    } else if (name == "document-format" && !jobs.empty()) {
      jobs.back().format = ippGetString(attribute, 0, nullptr);
    }
  }
  ippDelete(response);
  // Sorted by id, so the oldest job comes first whatever order the scheduler answered in.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

void PrivateCups::Stop() {
  // A scheduler that never started or was already stopped has pid_ at or below 0, so calling Stop
  // twice does nothing the second time.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  // From here Running reports false.
  pid_ = -1;
}

}  // namespace support

#include "tests/support/privatecups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

extern char** environ;

namespace support {
namespace {

using namespace std::chrono_literals;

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

void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

pid_t Spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// The scheduler ends with the test process, however that ends.
pid_t StartScheduler(const std::filesystem::path& directory) {
  const std::string conf = (directory / "cupsd.conf").string();
  const std::string files = (directory / "cups-files.conf").string();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execl(CupsDaemon, CupsDaemon, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Runs a CUPS command against the private scheduler; true when it succeeded.
bool Run(const std::vector<std::string>& arguments) {
  const pid_t pid = Spawn(arguments);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(PollInterval);
  }
  return true;
}

std::string QueueUri() {
  std::array<char, HTTP_MAX_URI> uri{};
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                   ippPort(), "/printers/%s", PrivateCups::Queue);
  return uri.data();
}

int ActiveJobs() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, PrivateCups::Queue, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  return count;
}

}  // namespace

PrivateCups::PrivateCups() {
  std::string pattern = (std::filesystem::temp_directory_path() / "phonebook-cups-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no temporary directory for the scheduler";
    return;
  }
  directory_ = pattern;
  socket_ = directory_ / "cups.sock";
  output_ = directory_ / "printed";
  WriteConfiguration();
  pid_ = StartScheduler(directory_);
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  cupsSetServer(socket_.c_str());
  if (pid_ <= 0 || !WaitForScheduler()) {
    ADD_FAILURE() << "the private CUPS scheduler did not start (is cups-daemon installed?)";
    Stop();
    return;
  }
  EXPECT_TRUE(Run({"lpadmin", "-p", Queue, "-E", "-v", "testfile:" + output_.string()}));
}

void PrivateCups::MakeDefault() { EXPECT_TRUE(Run({"lpadmin", "-d", Queue})); }

PrivateCups::~PrivateCups() {
  Stop();
  cupsSetServer(nullptr);
  unsetenv("CUPS_SERVER");
  if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

void PrivateCups::WriteConfiguration() {
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend"}) {
    std::filesystem::create_directories(directory_ / sub);
  }
  // The scheduler starts its children through the helper of the installed CUPS.
  const std::filesystem::path helpers = std::filesystem::path(SystemServerBin) / "daemon";
  std::filesystem::create_directory_symlink(helpers, directory_ / "bin/daemon");
  const std::filesystem::path backend = directory_ / "bin/backend/testfile";
  WriteText(backend, Backend);
  // Owner only: a root scheduler runs such a backend as root, so it can write the output.
  std::filesystem::permissions(backend, std::filesystem::perms::owner_all);
  const std::string d = directory_.string();
  WriteText(directory_ / "cupsd.conf", "Listen " + socket_.string() +
                                           "\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                           "</Policy>\n");
  WriteText(directory_ / "cups-files.conf", "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                                                "/tmp\nCacheDir " + d + "/cache\nStateDir " + d +
                                                "/state\nServerBin " + d + "/bin\nDataDir /usr/share/cups\n"
                                                "ErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                                "/log/access_log\nPageLog " + d + "/log/page_log\n");
}

bool PrivateCups::WaitForScheduler() {
  return WaitUntil([&] {
    if (!std::filesystem::exists(socket_)) return false;
    http_t* http =
        httpConnect2(socket_.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    httpClose(http);
    return http != nullptr;
  });
}

void PrivateCups::SetReasons(const std::string& reasons) {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri().c_str());
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, reasons.c_str());
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  EXPECT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING) << cupsLastErrorString();
}

void PrivateCups::Pause() { EXPECT_TRUE(Run({"cupsdisable", Queue})); }

void PrivateCups::Resume() { EXPECT_TRUE(Run({"cupsenable", Queue})); }

std::string PrivateCups::Printed() {
  EXPECT_TRUE(WaitUntil([] { return ActiveJobs() == 0; })) << "a job was never printed";
  std::ifstream in(output_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrivateCups::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace support

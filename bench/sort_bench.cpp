// Every rewrite of the data file beside its anchor, copying the data file and syncing the
// copy, measured in the same run at 3,200, 100,000 and 1,000,000 records: the re-sort by
// last name as an insert, a delete and an edit leave the book, the three sorted lists, an
// import of one card, and a whole delete (the record prompt, the copy without the record and
// the re-sort). Not a test: run with `make bench`.
//
// The books are made once in the benchmark build folder and used again. Each run is a child
// process of its own, started on a hard link to the book (the rewrites rename a new file
// over it, so the book stays as it was), and its memory is its own: anonymous and
// file-backed resident memory are sampled apart from /proc/self/status while it works. The
// headless clock does not wait, so the programs' own pauses (100 ms after the re-sort's
// rename, 50 ms in the lists) are left out of every figure. Each figure is a median.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/random_names.h"
#include "common/colours.h"
#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/keycodes.h"
#include "platform/runtime.h"
#include "recedit/recedit.h"
#include "recedit/resort.h"
#include "recport/recport.h"
#include "recsort/actions.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

constexpr double Goal = 1.5;           // each rewrite within 1.5 x copy and fsync
constexpr double AnonymousGoalMb = 8;  // at 100,000 records

int RunsFor(int records) { return records >= 1000000 ? 3 : 7; }

phonefile::PhoneRecord RandomRecord(std::mt19937& random, const std::string& lastName) {
  phonefile::PhoneRecord record{};
  phonefile::BlankAllFields(record);
  record.LastName.Assign(lastName);
  record.FirstName.Assign(benchnames::RandomName(random).substr(0, 10));
  record.Street.Assign(std::to_string(random() % 999) + " " + benchnames::RandomName(random) + " St");
  record.City.Assign(benchnames::RandomName(random));
  record.State.Assign("NY");
  record.ZipCode.Assign(std::to_string(10000 + random() % 90000));
  record.Telephone.Assign("555-" + std::to_string(1000 + random() % 9000));
  record.Company.Assign(benchnames::RandomName(random) + " Inc.");
  return record;
}

void Write(std::ofstream& file, const phonefile::PhoneRecord& record) {
  file.write(reinterpret_cast<const char*>(&record), sizeof record);
}

// The book in last-name order as the re-sort leaves it (SORTED.DAT), and as each action
// leaves it for its re-sort: a record added at the end (INSERT.DAT), the book without one
// record (DELETE.DAT), one last name changed in place (EDIT.DAT). SORTED.IDX is the index
// of SORTED.DAT; both are dated an hour back, as files the user made earlier: a lookup
// trusts only files that settled.
void WriteBooks(int count) {
  std::mt19937 random(42);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) names.push_back(benchnames::RandomName(random));
  std::stable_sort(names.begin(), names.end());
  std::ofstream sorted("SORTED.DAT", std::ios::binary | std::ios::trunc);
  std::ofstream insert("INSERT.DAT", std::ios::binary | std::ios::trunc);
  std::ofstream remove("DELETE.DAT", std::ios::binary | std::ios::trunc);
  std::ofstream edit("EDIT.DAT", std::ios::binary | std::ios::trunc);
  std::ofstream index("SORTED.IDX", std::ios::binary | std::ios::trunc);
  for (int k = 0; k < count; ++k) {
    phonefile::PhoneRecord record = RandomRecord(random, names[static_cast<std::size_t>(k)]);
    Write(sorted, record);
    index << indexfile::IndexLine(k + 1, record.LastName.View()) << "\r\n";
    Write(insert, record);
    if (k != count / 2) Write(remove, record);
    if (k == count / 3) record.LastName.Assign("Zimmermann");
    Write(edit, record);
  }
  Write(insert, RandomRecord(random, "Abbott"));
  sorted.close();
  index.close();
  for (const char* settled : {"SORTED.DAT", "SORTED.IDX"}) {
    fs::last_write_time(settled, fs::last_write_time(settled) - std::chrono::hours(1));
  }
  std::ofstream("ONE.VCF") << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Quimby;Alma;;;\r\nFN:Alma Quimby\r\n"
                              "TEL;TYPE=WORK:555-0199\r\nORG:Quimby Ltd.\r\nEND:VCARD\r\n";
}

// The folder of the books of this size in the benchmark build folder, made when missing.
fs::path BookFolder(int count) {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                          ("sort-bench-book-" + std::to_string(count));
  fs::create_directories(folder);
  std::error_code error;
  const auto expected = static_cast<std::uintmax_t>(count) * phonefile::RecordSize;
  if (fs::file_size(folder / "EDIT.DAT", error) != expected || !fs::exists(folder / "ONE.VCF") ||
      !fs::exists(folder / "SORTED.IDX")) {
    std::printf("making the books of %d records in %s\n", count, folder.c_str());
    std::fflush(stdout);
    const fs::path start = fs::current_path();
    fs::current_path(folder);
    WriteBooks(count);
    fs::current_path(start);
  }
  return folder;
}

void CopyAndSync(const fs::path& from, const char* to) {
  const int in = ::open(from.c_str(), O_RDONLY);
  const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> buffer(1 << 20);
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
    if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) std::perror("write");
  }
  if (::fsync(out) != 0) std::perror("fsync");
  ::close(in);
  ::close(out);
}

// Resident memory in kB from /proc/self/status: anonymous, and file-backed (the mapped
// data file's pages, which the kernel may drop at will).
struct Resident {
  long anonymous = 0;
  long file = 0;
};

Resident ResidentNow() {
  std::ifstream status("/proc/self/status");
  Resident resident;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("RssAnon:")) resident.anonymous = std::stol(line.substr(8));
    if (line.starts_with("RssFile:")) resident.file = std::stol(line.substr(8));
  }
  return resident;
}

// The peaks while the work runs, sampled every millisecond.
class ResidentSampler {
 public:
  ResidentSampler() : before_(ResidentNow()), peak_(before_), thread_([this] { Sample(); }) {}
  Resident StopAndPeak() {
    stop_ = true;
    thread_.join();
    return peak_;
  }
  Resident Before() const { return before_; }

 private:
  void Sample() {
    while (!stop_) {
      const Resident now = ResidentNow();
      peak_.anonymous = std::max(peak_.anonymous, now.anonymous);
      peak_.file = std::max(peak_.file, now.file);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  Resident before_;
  Resident peak_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Figure {
  double ms = 0;
  double anonymousMb = 0;  // growth of anonymous memory over the child before the work
  double fileMb = 0;       // file-backed resident memory at its peak
};

// Runs the work in a child after `prepare`; only the work is timed.
Figure Measure(const std::function<void()>& prepare, const std::function<void()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::perror("pipe");
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    prepare();
    ResidentSampler sampler;
    const auto start = Stopwatch::now();
    work();
    Figure figure;
    figure.ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
    const Resident peak = sampler.StopAndPeak();
    figure.anonymousMb = static_cast<double>(peak.anonymous - sampler.Before().anonymous) / 1024.0;
    figure.fileMb = static_cast<double>(peak.file) / 1024.0;
    if (::write(pipeEnds[1], &figure, sizeof figure) != sizeof figure) std::perror("write");
    _exit(0);
  }
  ::close(pipeEnds[1]);
  Figure figure{-1, 0, 0};
  if (::read(pipeEnds[0], &figure, sizeof figure) != sizeof figure) std::puts("the run failed");
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return figure;
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A rewrite measured run by run right after its anchor, so that other work on the machine
// weighs on both alike: the median time, the median of the ratios, and the memory of the
// run that used the most.
struct Row {
  Figure work;
  double ratio = 0;
};

Row MeasureBesideAnchor(int runs, const std::function<void()>& anchor, std::vector<double>& anchorTimes,
                        const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  std::vector<double> ratios;
  Row row;
  for (int run = 0; run < runs; ++run) {
    const double anchorMs = Measure(
                                [] {
                                  fs::remove("COPY.DAT");  // every copy a new file
                                  ::sync();
                                },
                                anchor)
                                .ms;
    const Figure figure = Measure(prepare, work);
    anchorTimes.push_back(anchorMs);
    times.push_back(figure.ms);
    ratios.push_back(figure.ms / anchorMs);
    row.work.anonymousMb = std::max(row.work.anonymousMb, figure.anonymousMb);
    row.work.fileMb = std::max(row.work.fileMb, figure.fileMb);
  }
  row.work.ms = MedianOf(times);
  row.ratio = MedianOf(ratios);
  return row;
}

// The data file a hard link to the book, a colour file, the modules started headless with
// the keys the run will read. Everything is on disk before the run starts: a sync inside
// the run must not write what the set-up left behind.
void PrepareRun(const fs::path& book, const std::vector<int>& keys) {
  const std::string data(phonefile::DataFileName);
  fs::remove(data);
  fs::create_hard_link(book, data);
  const std::string index(phonefile::IndexFileName);
  fs::remove(index);
  if (fs::path bookIndex = fs::path(book).replace_extension(".IDX"); fs::exists(bookIndex)) {
    fs::create_hard_link(bookIndex, index);
  }
  std::ofstream(std::string(phonefile::ColourFileName), std::ios::binary) << std::string(17 * 24, '\0');
  ::sync();
  headless::Install().screen.AddKeys(keys);
  launch::StartModules();
}

void ExpectExitCodeZero(const std::function<void()>& action) {
  const int code = runtime::RunProgram(action);
  if (code != 0) std::printf("exit code %d\n", code);
}

void ImportOneCard(const fs::path& card) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  const int code = recport::Run({"import", "--vcard", "--dir", ".", card.string()});
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(null);
  ::close(saved);
  if (code != 0) std::printf("recport import ended with exit code %d\n", code);
}

// The record in the middle, by its number, deleted; the key after "Sorting completed.".
std::vector<int> DeleteKeys(int count) {
  std::vector<int> keys;
  for (const char digit : std::to_string(count / 2)) keys.push_back(digit);
  keys.insert(keys.end(), {keycode::Enter, 'y', 'x'});
  return keys;
}

struct Work {
  const char* name;
  const char* book;
  std::vector<int> keys;  // "Sorting completed." waits for a key; the lists then hear No to printing
  std::function<void()> action;
};

void PrintRow(const char* name, const Row& row, int count) {
  std::printf("  %-46s %9.1f ms %5.2f x  %-6s anon %6.1f MB  file %6.1f MB", name, row.work.ms, row.ratio,
              row.ratio <= Goal ? "met" : "MISSED", row.work.anonymousMb, row.work.fileMb);
  if (count == 100000) std::printf("  anon %s", row.work.anonymousMb <= AnonymousGoalMb ? "met" : "MISSED");
  std::printf("\n");
}

void BenchAt(int count, const fs::path& work) {
  const fs::path books = BookFolder(count);
  fs::current_path(work);
  const int runs = RunsFor(count);
  const double megabytes = static_cast<double>(count) * phonefile::RecordSize / 1e6;
  const auto anchor = [&] { CopyAndSync(books / "SORTED.DAT", "COPY.DAT"); };
  const auto colouredList = [](void (*list)()) {
    return [list] {
      colours::OpenColourFile();
      ExpectExitCodeZero(list);
    };
  };
  const auto resort = [] { ExpectExitCodeZero(recedit::ResortByLastName); };
  const Work works[] = {
      {"re-sort after insert (100 ms pause left out)", "INSERT.DAT", {'x'}, resort},
      {"re-sort after delete (100 ms pause left out)", "DELETE.DAT", {'x'}, resort},
      {"re-sort after edit (100 ms pause left out)", "EDIT.DAT", {'x'}, resort},
      {"list by first name (50 ms pause left out)", "SORTED.DAT", {'x', 'n'}, colouredList(recsort::SortByFirstName)},
      {"list by zip code (50 ms pause left out)", "SORTED.DAT", {'x', 'n'}, colouredList(recsort::SortByZipCode)},
      {"list by company (50 ms pause left out)", "SORTED.DAT", {'x', 'n'}, colouredList(recsort::SortByCompanyName)},
      {"recport import of one card", "SORTED.DAT", {}, [&] { ImportOneCard(books / "ONE.VCF"); }},
      {"delete of one record: prompt, copy, re-sort", "SORTED.DAT", DeleteKeys(count), [] {
         ExpectExitCodeZero([] { launch::RunFrame(recedit::Program(), {"%D"}); });
       }},
  };
  std::vector<double> anchorTimes;
  std::vector<std::pair<const char*, Row>> rows;
  for (const Work& item : works) {
    rows.emplace_back(item.name, MeasureBesideAnchor(runs, anchor, anchorTimes,
                                                     [&] { PrepareRun(books / item.book, item.keys); }, item.action));
  }
  std::printf("\n%d records (%.1f MB), medians of %d runs, each right after its anchor; goals: %.1f x copy and "
              "fsync, anonymous memory <= %.0f MB at 100,000\n",
              count, megabytes, runs, Goal, AnonymousGoalMb);
  std::printf("  %-46s %9.1f ms  anchor (median of all %zu)\n", "copy and fsync of the data file",
              MedianOf(anchorTimes), anchorTimes.size());
  for (const auto& [name, row] : rows) PrintRow(name, row, count);
  for (const char* scratch : {"COPY.DAT", "VELDOR{}.DAT", "VELDOR{}.IDX", "TEMP.$$$", "IDXTEMP.$$$"}) {
    fs::remove(scratch);
  }
}

}  // namespace

int main() {
  const fs::path work = fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                        ("sort-bench-work-" + std::to_string(getpid()));
  fs::create_directories(work);
  for (const int count : {3200, 100000, 1000000}) {
    BenchAt(count, work);
    std::fflush(stdout);
  }
  fs::current_path("/");
  fs::remove_all(work);
}

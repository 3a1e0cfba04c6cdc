// The re-sort by last name and the three sorted lists at 3,200 and 100,000 records, side by
// side with copying the data file and syncing the copy. Not a test: run with `make bench`.
// Each run is a child process of its own, so that its peak memory is its own; each figure is
// the median of five runs on a data file in its unsorted order.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/runtime.h"
#include "recedit/resort.h"
#include "recsort/actions.h"
#include "tests/support/headless.h"

namespace {

using Stopwatch = std::chrono::steady_clock;
constexpr int Runs = 5;
constexpr const char* Unsorted = "UNSORTED.DAT";

std::string RandomWord(std::mt19937& random, int parts) {
  static const char* const syllables[] = {"an", "ber", "cor", "dan", "el", "fis", "gor", "han", "is", "jo",
                                          "kel", "lin", "mor", "ne", "os", "per", "qui", "ros", "sm", "th"};
  std::string word;
  for (int i = 0; i < parts; ++i) word += syllables[random() % 20];
  word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

void WriteUnsortedBook(int count) {
  std::mt19937 random(42);
  std::ofstream data(Unsorted, std::ios::binary | std::ios::trunc);
  for (int k = 1; k <= count; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.LastName.Assign(RandomWord(random, 2 + static_cast<int>(random() % 3)));
    record.FirstName.Assign(RandomWord(random, 2));
    record.Street.Assign(std::to_string(random() % 999) + " " + RandomWord(random, 2) + " St");
    record.City.Assign(RandomWord(random, 3));
    record.State.Assign("NY");
    record.ZipCode.Assign(std::to_string(10000 + random() % 90000));
    record.Telephone.Assign("555-" + std::to_string(1000 + random() % 9000));
    record.Company.Assign(RandomWord(random, 3) + " Inc.");
    data.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
}

void CopyFile(const char* from, const char* to, bool sync) {
  const int in = ::open(from, O_RDONLY);
  const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> buffer(1 << 20);
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
    if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) std::perror("write");
  }
  if (sync && ::fsync(out) != 0) std::perror("fsync");
  ::close(in);
  ::close(out);
}

struct Figure {
  double ms;
  double peakMb;
};

// Runs the work in a child after `prepare`; only the work is timed.
Figure Measure(const std::function<void()>& prepare, const std::function<void()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::perror("pipe");
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    prepare();
    const auto start = Stopwatch::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
    if (::write(pipeEnds[1], &ms, sizeof ms) != sizeof ms) std::perror("write");
    _exit(0);
  }
  ::close(pipeEnds[1]);
  Figure figure{-1, 0};
  if (::read(pipeEnds[0], &figure.ms, sizeof figure.ms) != sizeof figure.ms) std::puts("the run failed");
  ::close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  figure.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return figure;
}

Figure Median(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::array<Figure, Runs> figures{};
  for (Figure& figure : figures) figure = Measure(prepare, work);
  std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) { return a.ms < b.ms; });
  double peak = 0;
  for (const Figure& figure : figures) peak = std::max(peak, figure.peakMb);
  return {figures[Runs / 2].ms, peak};
}

// The data file in its unsorted order, a colour file, the modules started headless with the
// keys the run will read. Everything is on disk before the run starts, as a phone book
// written long ago is: a sync inside the run must not write what the set-up left behind.
void PrepareRun(const std::vector<int>& keys) {
  CopyFile(Unsorted, "VELDOR{}.DAT", true);
  std::ofstream("VELDCOL.ORS", std::ios::binary) << std::string(17 * 24, '\0');
  ::sync();
  headless::Install().screen.AddKeys(keys);
  launch::StartModules();
}

void ExpectExitCodeZero(const std::function<void()>& action) {
  const int code = runtime::RunProgram(action);
  if (code != 0) std::printf("exit code %d\n", code);
}

struct Work {
  const char* name;
  std::vector<int> keys;  // "Sorting completed." waits for a key; the lists then hear No to printing
  void (*action)();
};

void BenchAt(int count) {
  WriteUnsortedBook(count);
  ::sync();
  const double megabytes = static_cast<double>(count) * phonefile::RecordSize / 1e6;
  const Figure copy = Median([] {}, [] { CopyFile(Unsorted, "COPY.DAT", true); });
  std::printf("%d records (%.1f MB): copy and fsync %.1f ms\n", count, megabytes, copy.ms);
  const Work works[] = {
      {"re-sort by last name", {'x'}, recedit::ResortByLastName},
      {"list by first name", {'x', 'n'}, recsort::SortByFirstName},
      {"list by zip code", {'x', 'n'}, recsort::SortByZipCode},
      {"list by company name", {'x', 'n'}, recsort::SortByCompanyName},
  };
  for (const Work& work : works) {
    const Figure figure = Median([&] { PrepareRun(work.keys); },
                                 [&] {
                                   if (work.keys.size() > 1) colours::OpenColourFile();
                                   ExpectExitCodeZero(work.action);
                                 });
    std::printf("  %-22s %8.1f ms  %4.2f x copy and fsync  peak memory %5.1f MB\n", work.name, figure.ms,
                figure.ms / copy.ms, figure.peakMb);
  }
}

}  // namespace

int main() {
  const auto directory = std::filesystem::temp_directory_path() / ("phonebook-sortbench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  BenchAt(3200);
  BenchAt(100000);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}

// Re-sort and lookup figures for large phone books, the lookup with its index in step and
// out of step. Not a test: run with `make bench`.
// Each re-sort runs in a child process so its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "bench/random_names.h"
#include "common/booklock.h"
#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/dosfile.h"
#include "platform/runtime.h"
#include "recedit/resort.h"
#include "tests/support/headless.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

void WritePhoneBook(int count) {
  std::mt19937 random(42);
  std::ofstream data(std::string(phonefile::DataFileName), std::ios::binary | std::ios::trunc);
  for (int k = 1; k <= count; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.LastName.Assign(benchnames::RandomName(random));
    record.FirstName.Assign(benchnames::RandomName(random).substr(0, 10));
    data.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
}

void StartHeadless() {
  headless::Install().screen.AddKeys({'x'});
  launch::StartModules();
}

void BenchResort(int count) {
  WritePhoneBook(count);
  std::fflush(stdout);  // the child must not print the parent's pending output again
  const pid_t child = fork();
  if (child == 0) {
    StartHeadless();
    const auto start = Stopwatch::now();
    const int code = runtime::RunProgram(recedit::ResortByLastName);
    const double ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
    std::printf("re-sort of %6d records: %8.1f ms (exit code %d)\n", count, ms, code);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  std::printf("                         peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}

std::string ReadIndex() {
  std::ifstream in(std::string(phonefile::IndexFileName), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteIndex(const std::string& bytes) {
  std::ofstream(std::string(phonefile::IndexFileName), std::ios::binary | std::ios::trunc) << bytes;
}

// The time of a lookup, the index checked against the data file: the mean, and the best
// round, which other work on the machine disturbs least. `spoil` runs before each lookup,
// outside the time.
void BenchLookup(const std::string& text, const char* situation, const std::function<void()>& spoil = [] {}) {
  constexpr int rounds = 20;
  phonefile::RecordNumber found = 0;
  Stopwatch::duration total{};
  Stopwatch::duration best = Stopwatch::duration::max();
  for (int i = 0; i < rounds; ++i) {
    spoil();
    const auto start = Stopwatch::now();
    found = indexfile::FindRecord(text).value_or(0);
    const auto took = Stopwatch::now() - start;
    total += took;
    best = std::min(best, took);
  }
  const auto ms = [](Stopwatch::duration time) { return std::chrono::duration<double, std::milli>(time).count(); };
  std::printf("FindRecord(%-6s) on 100000 records, %-40s mean %6.2f ms, best %6.2f ms (record %d)\n", text.c_str(),
              situation, ms(total) / rounds, ms(best), found);
}

}  // namespace

int main() {
  const auto directory = std::filesystem::temp_directory_path() / ("phonebook-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);

  BenchResort(3200);
  BenchResort(100000);  // leaves the sorted file and its index of 100000 lines

  StartHeadless();
  BenchLookup("1", "index in step:");
  BenchLookup("99999", "index in step:");
  BenchLookup("Zzz", "index in step:");

  // The last line cut off, as a stop between the data file's replacement and the index
  // rebuild can leave it: each lookup rebuilds the index, durably, and looks again.
  const std::string inStep = ReadIndex();
  const std::string stale = inStep.substr(0, inStep.rfind("\r\n", inStep.size() - 3) + 2);
  BenchLookup("99999", "index stale, rebuilt:", [&] { WriteIndex(stale); });
  {
    booklock::BookLock otherProgram;  // an editor at work: no rebuild, the data file answers
    otherProgram.TryLock();
    BenchLookup("99999", "index stale, another program writing:", [&] { WriteIndex(stale); });
  }

  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}

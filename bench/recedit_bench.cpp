// Re-sort and lookup figures for large phone books. Not a test: run with `make bench`.
// Each re-sort runs in a child process so its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/runtime.h"
#include "recedit/resort.h"
#include "tests/support/headless.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

std::string RandomName(std::mt19937& random) {
  static const char* const syllables[] = {"an", "ber", "cor", "dan", "el", "fis", "gor", "han", "is", "jo",
                                          "kel", "lin", "mor", "ne", "os", "per", "qui", "ros", "sm", "th"};
  std::string name;
  const int parts = 2 + static_cast<int>(random() % 3);
  for (int i = 0; i < parts; ++i) name += syllables[random() % 20];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

void WritePhoneBook(int count) {
  std::mt19937 random(42);
  std::ofstream data(std::string(phonefile::DataFileName), std::ios::binary | std::ios::trunc);
  for (int k = 1; k <= count; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.LastName.Assign(RandomName(random));
    record.FirstName.Assign(RandomName(random).substr(0, 10));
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

void BenchLookup(const char* what, const std::string& text) {
  constexpr int rounds = 20;
  phonefile::RecordNumber found = 0;
  const auto start = Stopwatch::now();
  for (int i = 0; i < rounds; ++i) found = indexfile::FindRecord(text);
  const double ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count() / rounds;
  std::printf("FindRecord(%-7s) on 100000 lines: %6.2f ms (record %d)\n", what, ms, found);
}

}  // namespace

int main() {
  const auto directory = std::filesystem::temp_directory_path() / ("phonebook-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);

  BenchResort(3200);
  BenchResort(100000);  // leaves the sorted file and its index of 100000 lines

  StartHeadless();
  BenchLookup("number", "99999");
  BenchLookup("missing", "Zzz");

  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}

// Export and import figures for a phone book of 100,000 records, and abook's convert of the
// same files beside them. Not a test: run with `make bench`. Each run is a child process,
// so its time, CPU time and peak memory are its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/random_names.h"
#include "common/phonefile.h"
#include "recport/recport.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

// Runs `work` in a child with its output silenced and prints what it took.
template <typename Work>
void Measure(const char* what, Work work) {
  std::fflush(stdout);  // the child must not print the parent's pending output again
  const auto start = Stopwatch::now();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    _exit(work());
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
  std::printf("%-46s %8.1f ms, CPU %6.2f s, peak memory %6.1f MB (exit code %d)\n", what, ms,
              Seconds(usage.ru_utime) + Seconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024.0,
              WEXITSTATUS(status));
}

void Bench(const char* what, const std::vector<std::string>& arguments) {
  Measure(what, [&] { return recport::Run(arguments); });
}

// abook's convert of the same file, which neither sorts nor syncs to disk: the yardstick.
void BenchAbook(const char* what, const char* format, const std::string& file) {
  std::filesystem::remove("abook.out");  // abook will not write over a file
  Measure(what, [&] {
    execlp("abook", "abook", "--convert", "--informat", format, "--infile", file.c_str(), "--outformat", "abook",
           "--outfile", "abook.out", static_cast<char*>(nullptr));
    return 127;  // no abook (Debian's abook package)
  });
}

std::string SizeOf(const std::string& file) {
  return std::to_string(std::filesystem::file_size(file) / (1024 * 1024)) + " MB";
}

}  // namespace

int main() {
  const auto directory = std::filesystem::temp_directory_path() / ("recport-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  benchnames::WritePhoneBook("book", 100000);

  Bench("export 100000 records as vCard", {"export", "--vcard", "--dir", "book", "book.vcf"});
  Bench("export 100000 records as CSV", {"export", "--csv", "--dir", "book", "book.csv"});
  std::printf("  (vCard file %s, CSV file %s)\n", SizeOf("book.vcf").c_str(), SizeOf("book.csv").c_str());
  std::filesystem::create_directories("from-vcard");
  std::filesystem::create_directories("from-csv");
  Bench("import 100000 vCards into an empty book", {"import", "--vcard", "--dir", "from-vcard", "book.vcf"});
  BenchAbook("  abook --convert of the same vCards", "vcard", "book.vcf");
  Bench("import 100000 CSV rows into an empty book", {"import", "--csv", "--dir", "from-csv", "book.csv"});
  BenchAbook("  abook --convert of the same CSV rows", "csv", "book.csv");
  Bench("import 100000 vCards into 100000 records", {"import", "--vcard", "--keep-doubles", "--dir", "from-vcard", "book.vcf"});
  Bench("import 100000 doubles into 100000 records", {"import", "--vcard", "--dir", "from-csv", "book.vcf"});
  Bench("find a text in 200000 records", {"find", "--dir", "from-vcard", "nobody-has-this"});

  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}

// recport sync figures against the benchmark's own radicale on loopback: a first sync of
// records up (1,000: radicale checks every upload's UID against the whole address book, so
// uploads slow down as it grows), a first sync of 10,000 more cards down into an empty
// phone book (put into the server's store directly, as another client's), and syncs with
// nothing new. Not a test: run with `make bench`; arguments give other numbers of records
// up and cards down. The server keeps its store in memory where it can, so the figures are
// recport's and the server's work, not the disk's.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/random_names.h"
#include "common/phonefile.h"
#include "recport/carddav_http.h"
#include "recport/recport.h"
#include "tests/support/privateradicale.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

// Cards as a phone would have written them, with an e-mail address each.
void WriteCards(const std::filesystem::path& store, int count) {
  std::mt19937 random(7);
  for (int k = 1; k <= count; ++k) {
    const std::string uid = "phone-" + std::to_string(k);
    std::ofstream(store / (uid + ".vcf"), std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" << uid << "\r\nN:" << benchnames::RandomName(random) << ";"
        << benchnames::RandomName(random).substr(0, 10) << ";;;\r\nFN:x\r\nTEL;TYPE=CELL:+1 555 " << 100000 + k
        << "\r\nEMAIL:p" << k << "@example.com\r\nEND:VCARD\r\n";
  }
}

void Bench(const char* what, const std::vector<std::string>& arguments) {
  std::fflush(stdout);
  int sent = 0;
  recport::http::WatchRequests([&](const recport::http::Request&) -> std::optional<recport::http::Response> {
    ++sent;
    return std::nullopt;
  });
  const auto start = Stopwatch::now();
  std::FILE* saved = std::fopen("/dev/null", "w");
  const int out = dup(1);
  dup2(fileno(saved), 1);
  const int code = recport::Run(arguments);
  std::fflush(stdout);
  dup2(out, 1);
  close(out);
  std::fclose(saved);
  recport::http::WatchRequests(nullptr);
  const double ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%-46s %9.1f ms, %6d requests, peak memory so far %6.1f MB (exit code %d)\n", what, ms,
              sent, static_cast<double>(usage.ru_maxrss) / 1024.0, code);
}

}  // namespace

int main(int argc, char** argv) {
  const int up = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int down = argc > 2 ? std::atoi(argv[2]) : 10000;
  const auto directory = std::filesystem::temp_directory_path() / ("sync-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  support::PrivateRadicale server(directory / "server");
  if (!server.Running() || !server.MakeAddressBook("/ann/book/", "Book")) {
    std::fprintf(stderr, "radicale did not start\n");
    return 1;
  }
  support::WriteNetrc(directory / "netrc");
  setenv("NETRC", (directory / "netrc").c_str(), 1);
  benchnames::WritePhoneBook("up", up);
  std::filesystem::create_directories("down");
  const std::string url = server.Origin() + "/ann/book/";

  Bench(("first sync: " + std::to_string(up) + " records up").c_str(), {"sync", "--dir", "up", "--url", url});
  WriteCards(server.StoreOf("/ann/book/"), down);
  Bench(("first sync: " + std::to_string(up + down) + " cards down").c_str(), {"sync", "--dir", "down", "--url", url});
  Bench("a sync with nothing new", {"sync", "--dir", "down"});
  Bench(("the first book: " + std::to_string(down) + " cards down").c_str(), {"sync", "--dir", "up"});
  Bench("a sync with nothing new, the first book", {"sync", "--dir", "up"});
  std::filesystem::current_path("/");
  server.Stop();
  std::filesystem::remove_all(directory);
  return 0;
}

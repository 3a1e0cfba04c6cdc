/*
 * Reads a file's identity through stat, and the wall clock, turning each timespec into one signed
 * nanosecond count so that file times and now compare directly.
 */
#include "platform/fileidentity.h"

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace fileidentity {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

// Seconds 2 and nanoseconds 5 give 2000000005; the multiply is done in 64 bits before the
// nanoseconds are added.
std::int64_t Ns(const timespec& time) { return static_cast<std::int64_t>(time.tv_sec) * NsPerSecond + time.tv_nsec; }

}  // namespace

std::optional<Identity> Of(std::string_view name) {
  const std::string path(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return Identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                  static_cast<std::int64_t>(status.st_size), Ns(status.st_mtim), Ns(status.st_ctim)};
}

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

}  // namespace fileidentity

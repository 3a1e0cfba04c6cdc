/*
 * The real Clock: the local date from the C library, and a sleep that reports how much of the wait
 * a signal cut off.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  Date Today() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
  }

  int Sleep(int milliseconds) override {
    if (milliseconds <= 0) return 0;
    // 1500 ms becomes 1 s and 500000000 ns.
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000};
    if (nanosleep(&remaining, &remaining) == 0) return 0;
    // When interrupted, nanosleep leaves the unslept time in remaining; nanoseconds round up, so 1
    // ns left reports 1 ms.
    const long left = remaining.tv_sec * 1000 + (remaining.tv_nsec + 999'999) / 1'000'000;
    return static_cast<int>(left);
  }
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace platform

// The system date and the passing of time: the real clock, or a fixed one in tests.
#pragma once

#include "platform/backend.h"

namespace platform {

struct Date {
  int year;
  int month;    // 1-12
  int day;      // 1-31
  int weekday;  // 0 Sunday - 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
  // Waits n milliseconds; a signal (a resize, say) may end the wait early, and what is
  // left of it is returned.
  virtual int Sleep(int milliseconds) = 0;
};

using Clocks = Backend<Clock>;

// The computer's own clock.
std::unique_ptr<Clock> MakeSystemClock();

}  // namespace platform

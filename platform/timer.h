// Time as the programs see it: a pause, and the system date.
#pragma once

#include "platform/clock.h"

namespace timer {

// Waits n milliseconds with the picture up to date, so that what was drawn before the
// pause is seen during it.
void Delay(int milliseconds);
platform::Date Today();

}  // namespace timer

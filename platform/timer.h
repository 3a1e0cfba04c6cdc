// Time as the programs see it: a pause, and the system date.
#pragma once

#include "platform/device.h"

namespace timer {

// Waits n milliseconds, showing the picture first.
void Delay(int milliseconds);
platform::Date Today();

}  // namespace timer

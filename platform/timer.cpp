#include "platform/timer.h"

#include "platform/speaker.h"

namespace timer {

void Delay(int milliseconds) { platform::TheDevice().Pause(milliseconds); }

platform::Date Today() { return platform::TheDevice().Today(); }

}  // namespace timer

namespace speaker {

void Bell() { platform::TheDevice().Bell(); }

}  // namespace speaker

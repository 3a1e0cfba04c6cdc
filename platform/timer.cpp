#include "platform/timer.h"

#include "platform/textscreen.h"

namespace timer {

void Delay(int milliseconds) {
  platform::TextScreen& screen = platform::Screen::Get();
  screen.Show();
  for (int left = milliseconds; left > 0;) {
    left = platform::Clocks::Get().Sleep(left);
    if (left > 0) screen.Show();  // a resize interrupted the wait: the picture follows it
  }
}

platform::Date Today() { return platform::Clocks::Get().Today(); }

}  // namespace timer

#include "tests/support/headless.h"

#include <memory>

namespace headless {

void Screen::AddKeys(const std::vector<int>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

int Screen::ReadKey() {
  if (keys_.empty()) throw OutOfKeys{};
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

platform::Date Clock::Today() {
  if (!upcoming_.empty()) {
    today_ = upcoming_.front();
    upcoming_.pop_front();
  }
  return today_;
}

int Clock::Sleep(int milliseconds) {
  pauses_.push_back(milliseconds);
  screensAtPauses_.push_back(video::Bytes());
  return 0;
}

Installed Install(platform::Date today) {
  auto screen = std::make_unique<Screen>();
  auto clock = std::make_unique<Clock>(today);
  Installed installed{*screen, *clock};
  platform::Screen::Install(std::move(screen));
  platform::Clocks::Install(std::move(clock));
  return installed;
}

}  // namespace headless

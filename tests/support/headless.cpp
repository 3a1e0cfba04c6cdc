/*
 * Screen plays back a queue of key and pause steps, and ReadKey uses up the pauses before
 * returning each key. Clock hands out its queued dates and then keeps the last one. Sleep records
 * the pause and the screen instead of waiting. Install passes ownership to the platform registries
 * and keeps references for the test.
 */
#include "tests/support/headless.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/idlework.h"

namespace headless {

void Screen::AddKeys(const std::vector<int>& keys) {
  for (const int key : keys) script_.push_back({key, false, nullptr});
}

void Screen::AddPause(std::function<void()> meanwhile) { script_.push_back({0, true, std::move(meanwhile)}); }

int Screen::KeysLeft() const {
  return static_cast<int>(std::count_if(script_.begin(), script_.end(), [](const Step& step) { return !step.pause; }));
}

int Screen::ReadKey() {
  while (!script_.empty() && script_.front().pause) {
    // The step is taken off before meanwhile runs, so meanwhile can add steps to the script
    // safely.
    const std::function<void()> meanwhile = std::move(script_.front().meanwhile);
    script_.pop_front();
    if (meanwhile) meanwhile();
    idlework::Run();
  }
  if (script_.empty()) throw OutOfKeys{};
  const int key = script_.front().key;
  script_.pop_front();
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
  // The references are taken before the owners are moved into the registries; the objects
  // themselves stay where they are.
  Installed installed{*screen, *clock};
  platform::Screen::Install(std::move(screen));
  platform::Clocks::Install(std::move(clock));
  return installed;
}

}  // namespace headless

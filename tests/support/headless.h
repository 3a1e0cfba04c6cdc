// The outside world for tests: a text screen without a terminal, whose keys and the user's
// pauses between them come from a script and whose bells are counted, and a clock whose
// date is fixed and whose pauses do not wait but keep the screen as it stood.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/textscreen.h"
#include "platform/video.h"

namespace headless {

// Thrown when a test's key script runs out, so a test that expects one key too few fails
// instead of hanging.
struct OutOfKeys {};

class Screen final : public platform::TextScreen {
 public:
  void AddKeys(const std::vector<int>& keys);
  // The user pauses before the next key: `meanwhile` runs (another program's work, say),
  // then the idle work the program gave its key wait.
  void AddPause(std::function<void()> meanwhile = nullptr);
  int KeysLeft() const;
  int Bells() const { return bells_; }
  int Releases() const { return releases_; }
  // The picture at each Show, so a test can tell what reached the user before a long wait.
  const std::vector<video::Memory>& ShownScreens() const { return shown_; }

  void Show() override { shown_.push_back(video::Bytes()); }
  int ReadKey() override;
  // Every scripted key up to the next pause has come already, as if typed ahead.
  bool KeyWaiting() override { return !script_.empty() && !script_.front().pause; }
  void Bell() override { ++bells_; }
  void Release() override { ++releases_; }
  void Retake() override {}

 private:
  struct Step {
    int key = 0;
    bool pause = false;
    std::function<void()> meanwhile;
  };
  std::deque<Step> script_;
  int bells_ = 0;
  int releases_ = 0;
  std::vector<video::Memory> shown_;
};

class Clock final : public platform::Clock {
 public:
  explicit Clock(platform::Date today) : today_(today) {}

  const std::vector<int>& Pauses() const { return pauses_; }
  // The screen as it stood at each pause, so animations can be checked frame by frame.
  const std::vector<video::Memory>& ScreensAtPauses() const { return screensAtPauses_; }
  // Today() answers these dates in turn, then keeps the last: a day that passes mid-run.
  void DatesInTurn(const std::vector<platform::Date>& dates) { upcoming_.assign(dates.begin(), dates.end()); }

  platform::Date Today() override;
  int Sleep(int milliseconds) override;

 private:
  platform::Date today_;
  std::deque<platform::Date> upcoming_;
  std::vector<int> pauses_;
  std::vector<video::Memory> screensAtPauses_;
};

constexpr platform::Date DefaultToday{1992, 9, 30, 3};

// Installs a fresh headless screen and clock; they are owned by the back-end registry.
struct Installed {
  Screen& screen;
  Clock& clock;
};
Installed Install(platform::Date today = DefaultToday);

}  // namespace headless

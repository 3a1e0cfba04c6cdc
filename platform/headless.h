// A device without a terminal, for tests: video memory is read cell by cell, keys come from
// a script, the date is fixed, pauses do not wait and bells are counted.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/video.h"

namespace platform {

// Thrown when a test's key script runs out, so a test that expects one key too few fails
// instead of hanging.
struct OutOfKeys {};

class HeadlessDevice : public Device {
 public:
  explicit HeadlessDevice(Date today = {1992, 9, 30, 3});

  void AddKeys(const std::vector<int>& keys);
  int KeysLeft() const { return static_cast<int>(keys_.size()); }
  const std::vector<int>& Pauses() const { return pauses_; }
  // The screen as it stood at each pause, so animations can be checked frame by frame.
  const std::vector<video::Memory>& ScreensAtPauses() const { return screensAtPauses_; }
  int Bells() const { return bells_; }

  void Show() override {}
  int ReadKey() override;
  void Pause(int milliseconds) override;
  Date Today() override { return today_; }
  void Bell() override { ++bells_; }
  void Release() override {}

 private:
  Date today_;
  std::deque<int> keys_;
  std::vector<int> pauses_;
  std::vector<video::Memory> screensAtPauses_;
  int bells_ = 0;
};

// Installs a fresh headless device and returns it (owned by the device registry).
HeadlessDevice& InstallHeadless(Date today = {1992, 9, 30, 3});

// Key scripts: plain characters by their code, extended keys by their scan code.
namespace keys {

constexpr int Enter = 13;
constexpr int Esc = 27;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int CtrlY = 25;
constexpr int F1 = ExtendedKey(59);
constexpr int Home = ExtendedKey(71);
constexpr int Up = ExtendedKey(72);
constexpr int PgUp = ExtendedKey(73);
constexpr int Left = ExtendedKey(75);
constexpr int Right = ExtendedKey(77);
constexpr int End = ExtendedKey(79);
constexpr int Down = ExtendedKey(80);
constexpr int PgDn = ExtendedKey(81);
constexpr int Ins = ExtendedKey(82);
constexpr int Del = ExtendedKey(83);

// The characters of a text, one key each.
std::vector<int> Text(std::string_view text);

}  // namespace keys
}  // namespace platform

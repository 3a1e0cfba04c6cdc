// What stands behind the screen and the keyboard: the user's terminal, or a headless
// stand-in for tests. Exactly one device is installed at a time.
#pragma once

#include <memory>

namespace platform {

struct Date {
  int year;
  int month;    // 1-12
  int day;      // 1-31
  int weekday;  // 0 Sunday - 6 Saturday
};

// A key as the device delivers it: a character code 0-255, or an extended key (cursor and
// function keys, Alt combinations) as ExtendedKey(scan code).
constexpr int ExtendedFlag = 0x100;
constexpr int ExtendedKey(int scanCode) { return ExtendedFlag | scanCode; }
constexpr bool IsExtended(int key) { return (key & ExtendedFlag) != 0; }
constexpr int ScanCode(int key) { return key & 0xFF; }

class Device {
 public:
  virtual ~Device() = default;
  // Brings the picture on the user's side up to date with video memory.
  virtual void Show() = 0;
  // Waits for the next key; shows the picture first.
  virtual int ReadKey() = 0;
  // Waits n milliseconds; shows the picture first, so animations are seen.
  virtual void Pause(int milliseconds) = 0;
  virtual Date Today() = 0;
  virtual void Bell() = 0;
  // Gives the terminal back as it was found. Safe to call more than once.
  virtual void Release() = 0;
};

// The device in use; the terminal unless a test installed another.
Device& TheDevice();
void InstallDevice(std::unique_ptr<Device> device);

}  // namespace platform

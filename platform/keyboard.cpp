#include "platform/keyboard.h"

#include "platform/device.h"

namespace keyboard {
namespace {

int pendingScanCode = -1;

}  // namespace

int ReadKey() {
  if (pendingScanCode >= 0) {
    const int scan = pendingScanCode;
    pendingScanCode = -1;
    return scan;
  }
  const int key = platform::TheDevice().ReadKey();
  if (!platform::IsExtended(key)) return key & 0xFF;
  pendingScanCode = platform::ScanCode(key);
  return 0;
}

void Reset() { pendingScanCode = -1; }

}  // namespace keyboard

#include "platform/keyboard.h"

#include "platform/keycodes.h"
#include "platform/textscreen.h"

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
  const int key = platform::Screen::Get().ReadKey();
  if (!keycode::IsExtended(key)) return key & 0xFF;
  pendingScanCode = keycode::ScanCode(key);
  return 0;
}

void Reset() { pendingScanCode = -1; }

}  // namespace keyboard

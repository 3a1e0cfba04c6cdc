/*
 * Splits whole keys into the PC's two-call form: an extended key returns 0 and parks its scan code
 * in one file-wide slot, which the next read returns first.
 */
#include "platform/keyboard.h"

#include "platform/keycodes.h"
#include "platform/textscreen.h"

namespace keyboard {
namespace {

int pendingScanCode = -1;

}  // namespace

int ReadKey() {
  return ReadKey([] { return platform::Screen::Get().ReadKey(); });
}

bool KeyWaiting() { return pendingScanCode >= 0 || platform::Screen::Get().KeyWaiting(); }

int ReadKey(int (*readWholeKey)()) {
  if (pendingScanCode >= 0) {
    const int scan = pendingScanCode;
    pendingScanCode = -1;
    return scan;
  }
  const int key = readWholeKey();
  if (!keycode::IsExtended(key)) return key & 0xFF;
  // For example, Extended(72) for Up returns 0 now and 72 on the next call.
  pendingScanCode = keycode::ScanCode(key);
  return 0;
}

void Reset() { pendingScanCode = -1; }

}  // namespace keyboard

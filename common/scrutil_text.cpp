// The padding, key, date and beep helpers of scrutil.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/scrutil.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace scrutil {
namespace {

constexpr std::array<std::string_view, 7> WeekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The longest date line has 23 characters; from this column it still ends in column 79.
constexpr int LastDateColumn = 57;

// An extended key comes as 0 then its scan code; it folds into the upper half of the codes.
constexpr int ExtendedPrefix = 0;

}  // namespace

int ReadKeyFolded() {
  const int code = keyboard::ReadKey();
  if (code != ExtendedPrefix) return code;
  return keycode::Folded(keyboard::ReadKey());
}

std::string PadText(std::string_view text, int width, char ch) {
  std::string result(static_cast<std::size_t>(width), ch);
  const std::size_t kept = std::min(text.size(), result.size());
  std::copy_n(text.begin(), kept, result.begin());
  return result;
}

void ShowDate(int x, int y) {
  const platform::Date date = timer::Today();
  console::GotoXY(std::min(x, LastDateColumn), y);
  console::Write(WeekdayNames.at(static_cast<std::size_t>(date.weekday)));
  console::Write(", ");
  console::Write(MonthNames.at(static_cast<std::size_t>(date.month - 1)));
  console::Write(" ");
  console::WriteNumber(date.day);
  console::Write(", ");
  console::WriteNumber(date.year);
}

// A terminal has no tones: one bell where the chirp would start, and the chirp's waits so
// the screens keep their pace.
void ErrorBeep() {
  speaker::Bell();
  timer::Delay(30);
  timer::Delay(20);
  timer::Delay(20);
}

}  // namespace scrutil

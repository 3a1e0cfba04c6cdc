// The text, key, date and beep helpers of scrutil.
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

// Only the 26 ASCII letters change case; accented letters of code page 437 stay.
bool IsLower(char ch) { return ch >= 'a' && ch <= 'z'; }
bool IsUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }
char ToUpper(char ch) { return IsLower(ch) ? static_cast<char>(ch - 'a' + 'A') : ch; }
char ToLower(char ch) { return IsUpper(ch) ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The pairs of small and capital letters code page 437 has beyond A-Z.
constexpr std::string_view SmallAccented = "\x87\x81\x82\x84\x86\x91\x94\xA4";    // ç ü é ä å æ ö ñ
constexpr std::string_view CapitalAccented = "\x80\x9A\x90\x8E\x8F\x92\x99\xA5";  // Ç Ü É Ä Å Æ Ö Ñ
static_assert(SmallAccented.size() == CapitalAccented.size());

char Swapped(char ch, std::string_view from, std::string_view to) {
  const std::size_t at = from.find(ch);
  return at == std::string_view::npos ? ch : to[at];
}

bool IsCodePageLetter(char ch) { return scrutil::CodePageLetters.find(ch) != std::string_view::npos; }
char NameLower(char ch) { return Swapped(ToLower(ch), CapitalAccented, SmallAccented); }
char NameUpper(char ch) { return Swapped(ToUpper(ch), SmallAccented, CapitalAccented); }

std::string Mapped(std::string_view text, char (*map)(char)) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), map);
  return result;
}

}  // namespace

std::string UpperText(std::string_view text) { return Mapped(text, ToUpper); }

std::string LowerText(std::string_view text) { return Mapped(text, ToLower); }

// Only a blank starts a new word, so "o'reilly" and "smith-jones" keep one capital; digits
// and signs do not end the wait for the capital ("3Rd Street").
std::string CapitaliseWords(std::string_view text) {
  std::string result = Mapped(text, NameLower);
  bool wordStart = true;
  for (char& ch : result) {
    if (wordStart && (IsLower(ch) || IsCodePageLetter(ch))) {
      ch = NameUpper(ch);
      wordStart = false;
    } else if (!wordStart && ch == ' ') {
      wordStart = true;
    }
  }
  return result;
}

std::string InStoredForm(std::string_view text, StoredForm form) {
  switch (form) {
    case StoredForm::CapitalisedWords: return CapitaliseWords(text);
    case StoredForm::Capitals: return UpperText(text);
    case StoredForm::AsTyped: break;
  }
  return std::string(text);
}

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

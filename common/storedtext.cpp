#include "common/storedtext.h"

#include <algorithm>

namespace storedtext {
namespace {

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

bool IsCodePageLetter(char ch) { return CodePageLetters.find(ch) != std::string_view::npos; }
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

}  // namespace storedtext

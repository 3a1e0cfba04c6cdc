/*
 * Builds the accepted-character sets for record fields on fieldedit::CharsOf. The Letters forms
 * append the code page letters to the given signs and hand them to the Plain forms, which add A-Z
 * and a-z, and 0-9 for the digit forms.
 */
#include "common/fieldchars.h"

#include <string>

#include "common/storedtext.h"

namespace fieldchars {
namespace {

std::string WithCodePageLetters(std::string_view signs) { return std::string(signs).append(storedtext::CodePageLetters); }

}  // namespace

fieldedit::CharSet Letters(std::string_view signs) { return PlainLetters(WithCodePageLetters(signs)); }

fieldedit::CharSet LettersAndDigits(std::string_view signs) {
  return PlainLettersAndDigits(WithCodePageLetters(signs));
}

fieldedit::CharSet PlainLetters(std::string_view signs) {
  return fieldedit::CharsOf(signs, {fieldedit::CapitalLetters, fieldedit::SmallLetters});
}

fieldedit::CharSet PlainLettersAndDigits(std::string_view signs) {
  return fieldedit::CharsOf(signs, {fieldedit::Digits, fieldedit::CapitalLetters, fieldedit::SmallLetters});
}

fieldedit::CharSet DigitsOnly() { return fieldedit::CharsOf("", {fieldedit::Digits}); }

// The range stops at 125, so the tilde at 126 and DEL at 127 are not accepted.
fieldedit::CharSet PlainText() { return fieldedit::CharsOf("", {{32, 125}}); }

fieldedit::CharSet TextAndLetters() { return fieldedit::CharsOf(storedtext::CodePageLetters, {{32, 125}}); }

}  // namespace fieldchars

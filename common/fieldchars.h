// The characters a field of a record accepts: the signs given, with the letters (and the
// digits). Names and places take every letter the book holds, code page 437's ü, é, Ç, ñ
// among them, so whatever is stored can also be typed, in a field and at a lookup; fields
// stored in capitals take A-Z and a-z only, as only those change case.
#pragma once

#include <string_view>

#include "common/fieldedit.h"

namespace fieldchars {

fieldedit::CharSet Letters(std::string_view signs);
fieldedit::CharSet LettersAndDigits(std::string_view signs);
fieldedit::CharSet PlainLetters(std::string_view signs);
fieldedit::CharSet PlainLettersAndDigits(std::string_view signs);
fieldedit::CharSet DigitsOnly();
// Every character from 32 to 125.
fieldedit::CharSet PlainText();
// The same and the letters of the code page: a company's name.
fieldedit::CharSet TextAndLetters();

}  // namespace fieldchars

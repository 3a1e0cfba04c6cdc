// The forms the entry screens and the import store a value in: capitals, capitalised words,
// and the letters of the code page a name may hold. Text only, no screen.
#pragma once

#include <string>
#include <string_view>

namespace storedtext {

// The letters of code page 437 beyond A-Z that names hold (Ç ü é ... Ñ, and ß): what an
// import can store, so what a user must be able to type.
inline constexpr std::string_view CodePageLetters =
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96\x97"
    "\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xE1";

// ASCII letters only change case.
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
// Every word (words end at blanks) lower-cased, its first letter a capital. A word that
// begins with a letter of code page 437 beyond A-Z keeps it as its capital, in the capital
// form the code page has (ö becomes Ö, á stays á), and the code page's capitals after it
// become small: "ÖZTÜRK" and "öztürk" both give "Öztürk".
std::string CapitaliseWords(std::string_view text);
// The forms the entry screens store a typed value in.
enum class StoredForm { AsTyped, CapitalisedWords, Capitals };
std::string InStoredForm(std::string_view text, StoredForm form);

}  // namespace storedtext

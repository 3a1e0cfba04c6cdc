// The one-line field editor behind every typed entry: a field of fixed width on one row,
// always starting empty, filtering typed characters through the field's accepted characters.
#pragma once

#include <bitset>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fieldedit {

using CharSet = std::bitset<256>;

struct CharRange {
  int first;
  int last;
};
inline constexpr CharRange Digits{'0', '9'};
inline constexpr CharRange CapitalLetters{'A', 'Z'};
inline constexpr CharRange SmallLetters{'a', 'z'};

// The single characters and every code of the ranges, bounds included.
CharSet CharsOf(std::string_view singles, std::initializer_list<CharRange> ranges = {});
// Every code from 32 to 255: what a field accepts unless told otherwise.
const CharSet& AnyChar();

// Typing stores and shows only the accepted characters. Esc ends the edit like Enter.
std::string EditField(int x, int y, int width, int bg, int fg, const CharSet& accepted = AnyChar());
// Esc ends the program with exit code 0.
std::string EditFieldOrQuit(int x, int y, int width, int bg, int fg, const CharSet& accepted = AnyChar());
// Paints the field blank in fg on bg; the cursor attribute is left as it was.
void BlankField(int x, int y, int width, int bg, int fg);

}  // namespace fieldedit

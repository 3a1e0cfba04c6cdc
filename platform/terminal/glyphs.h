// Code page 437 as a terminal shows it: the Unicode glyph of every code, the code of a
// typed character, and the stand-ins used where the terminal cannot show Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace glyphs {

// The glyph of a code; 0 shows as a blank, 255 as a no-break space.
char32_t Unicode(std::uint8_t code);

// The code page 437 code of a typed character; none for characters the PC cannot type.
std::optional<std::uint8_t> CodeFor(char32_t character);

// Box lines and blocks of the terminal's line-drawing set. Double lines use the single shapes.
enum class LineShape {
  None,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  Horizontal,
  Vertical,
  TeeRight,  // ├
  TeeLeft,   // ┤
  TeeUp,     // ┴
  TeeDown,   // ┬
  Cross,
  Block,
  Checkerboard,
  Board,
};

// Without Unicode a code shows as a line-drawing shape, or else as a plain ASCII character.
struct PlainGlyph {
  LineShape shape;
  char ascii;  // used when shape is None
};

PlainGlyph Plain(std::uint8_t code);

}  // namespace glyphs

// Code page 437 on a terminal that cannot show Unicode: the line-drawing shapes and plain
// stand-ins of its codes (their Unicode glyphs are the core's codepage).
#pragma once

#include <cstdint>

namespace glyphs {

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

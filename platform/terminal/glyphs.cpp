#include "platform/terminal/glyphs.h"

#include <array>
#include <string_view>

namespace glyphs {
namespace {

// Plain stand-ins, by code, for the symbols of 00-1F, the letters and signs of 80-AF and E0-FF.
constexpr std::string_view AsciiLow = " oo****o#o#mfdd*><|!PS-|^v><L-^v";
constexpr std::string_view AsciiLetters = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>";
constexpr std::string_view AsciiSigns = "asGpEsutFOOd8fen=+><()/~o..vn2# ";
// Each string has exactly one character per code in its range, so the indexes in AsciiFor stay in
// bounds.
static_assert(AsciiLow.size() == 32 && AsciiLetters.size() == 48 && AsciiSigns.size() == 32);

// Inclusive bounds, which give 48 codes, the size of LineShapes.
constexpr int FirstLineCode = 0xB0;
constexpr int LastLineCode = 0xDF;

using enum LineShape;
// B0-DF: shades, box lines and blocks.
constexpr std::array<LineShape, LastLineCode - FirstLineCode + 1> LineShapes = {
    Board,     Checkerboard, Checkerboard, Vertical,   TeeLeft,    TeeLeft,    TeeLeft,    UpperRight,
    UpperRight, TeeLeft,     Vertical,     UpperRight, LowerRight, LowerRight, LowerRight, UpperRight,
    LowerLeft, TeeUp,        TeeDown,      TeeRight,   Horizontal, Cross,      TeeRight,   TeeRight,
    LowerLeft, UpperLeft,    TeeUp,        TeeDown,    TeeRight,   Horizontal, Cross,      TeeUp,
    TeeUp,     TeeDown,      TeeDown,      LowerLeft,  LowerLeft,  UpperLeft,  UpperLeft,  Cross,
    Cross,     LowerRight,   UpperLeft,    Block,      Block,      Block,      Block,      Block,
};

char AsciiFor(std::uint8_t code) {
  if (code < 0x20) return AsciiLow[code];
  if (code < 0x7F) return static_cast<char>(code);
  if (code == 0x7F) return '^';
  // Bytes 0x80 to 0xAF index from zero, so 0x81 reads AsciiLetters[1].
  if (code < FirstLineCode) return AsciiLetters[code - 0x80];
  // Plain has already handled 0xB0 to 0xDF, so only 0xE0 and up reach this line, and 0xE0 reads
  // index 0.
  return AsciiSigns[code - 0xE0];
}

}  // namespace

PlainGlyph Plain(std::uint8_t code) {
  // The blank ascii here is never shown, because a shape other than None is used instead.
  if (code >= FirstLineCode && code <= LastLineCode) return {LineShapes[code - FirstLineCode], ' '};
  return {None, AsciiFor(code)};
}

}  // namespace glyphs

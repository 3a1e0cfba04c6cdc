#include "platform/terminal/glyphs.h"

#include <gtest/gtest.h>


namespace {

TEST(Glyphs, WithoutUnicodeEveryCodeShowsAsLineDrawingOrPrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const glyphs::PlainGlyph plain = glyphs::Plain(static_cast<std::uint8_t>(code));
    if (plain.shape == glyphs::LineShape::None) {
      EXPECT_TRUE(plain.ascii >= 0x20 && plain.ascii < 0x7F) << "code " << code;
    } else {
      // Any code outside 176–223 that yields a shape fails here.
      EXPECT_TRUE(code >= 176 && code <= 223) << "code " << code;
    }
  }
}

TEST(Glyphs, WithoutUnicodeBoxLinesUseTheSingleShapes) {
  using enum glyphs::LineShape;
  const std::pair<int, glyphs::LineShape> cases[] = {
      {201, UpperLeft},  {187, UpperRight}, {200, LowerLeft}, {188, LowerRight}, {205, Horizontal}, {186, Vertical},
      {218, UpperLeft},  {191, UpperRight}, {192, LowerLeft}, {217, LowerRight}, {196, Horizontal}, {179, Vertical},
      {195, TeeRight},   {204, TeeRight},   {180, TeeLeft},   {185, TeeLeft},    {193, TeeUp},      {202, TeeUp},
      {194, TeeDown},    {203, TeeDown},    {197, Cross},     {206, Cross},      {216, Cross},      {213, UpperLeft},
      {176, Board},      {177, Checkerboard}, {178, Checkerboard}, {219, Block}, {223, Block},
  };
  // Double-line codes share shapes with single-line ones: 201 and 218 both give UpperLeft, and 216
  // gives Cross like 197.
  for (const auto& [code, shape] : cases) EXPECT_EQ(glyphs::Plain(static_cast<std::uint8_t>(code)).shape, shape) << code;
}

TEST(Glyphs, WithoutUnicodeOtherGlyphsBecomeCloseAsciiCharacters) {
  const std::pair<int, char> cases[] = {
      {0, ' '},   {1, 'o'},   {16, '>'},  {24, '^'},  {25, 'v'},  {65, 'A'},  {127, '^'}, {128, 'C'},
      {130, 'e'}, {142, 'A'}, {154, 'U'}, {156, 'L'}, {164, 'n'}, {168, '?'}, {174, '<'}, {225, 's'},
      {241, '+'}, {242, '>'}, {248, 'o'}, {253, '2'}, {255, ' '},
  };
  for (const auto& [code, ascii] : cases) {
    const glyphs::PlainGlyph plain = glyphs::Plain(static_cast<std::uint8_t>(code));
    EXPECT_EQ(plain.shape, glyphs::LineShape::None) << code;
    EXPECT_EQ(plain.ascii, ascii) << code;
  }
}

}  // namespace

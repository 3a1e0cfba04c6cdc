#include "platform/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace {

TEST(Glyphs, EveryCodeHasItsOwnSingleWidthPrintableGlyph) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = glyphs::Unicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << "code " << code;
    EXPECT_GE(glyph, U' ') << "code " << code;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "code " << code;
    // Only the blank of code 0 repeats the space.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Glyphs, CodesShowAsOnThePc) {
  const std::pair<int, char32_t> cases[] = {
      {0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},   {8, U'◘'},   {10, U'◙'},  {13, U'♪'},   {27, U'←'},
      {31, U'▼'},  {32, U' '},  {65, U'A'},  {127, U'⌂'}, {128, U'Ç'}, {130, U'é'}, {156, U'£'},  {176, U'░'},
      {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'}, {196, U'─'}, {200, U'╚'}, {201, U'╔'},  {205, U'═'},
      {219, U'█'}, {225, U'ß'}, {227, U'π'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& [code, glyph] : cases) EXPECT_EQ(glyphs::Unicode(static_cast<std::uint8_t>(code)), glyph) << code;
}

TEST(Glyphs, TypedCharactersGiveTheirCodes) {
  const std::pair<char32_t, int> cases[] = {
      {U'a', 97}, {U' ', 32}, {U'~', 126}, {U'é', 130}, {U'Ç', 128}, {U'ü', 129}, {U'ñ', 164},
      {U'£', 156}, {U'½', 171}, {U'ß', 225}, {U'░', 176}, {U'╔', 201}, {U'\u00A0', 255},
  };
  for (const auto& [character, code] : cases) {
    EXPECT_EQ(glyphs::CodeFor(character), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code)))
        << static_cast<int>(character);
  }
}

TEST(Glyphs, CharactersNoPcKeyTypesHaveNoCode) {
  for (char32_t character : {U'€', U'ж', U'☺', U'\t', U'\x7F', U'\u0080', U'😀'}) {
    EXPECT_FALSE(glyphs::CodeFor(character).has_value()) << static_cast<int>(character);
  }
}

TEST(Glyphs, EveryCodeTakesBackTheGlyphItShowsAbove127) {
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(glyphs::CodeFor(glyphs::Unicode(static_cast<std::uint8_t>(code))), code);
  }
}

TEST(Glyphs, WithoutUnicodeEveryCodeShowsAsLineDrawingOrPrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const glyphs::PlainGlyph plain = glyphs::Plain(static_cast<std::uint8_t>(code));
    if (plain.shape == glyphs::LineShape::None) {
      EXPECT_TRUE(plain.ascii >= 0x20 && plain.ascii < 0x7F) << "code " << code;
    } else {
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

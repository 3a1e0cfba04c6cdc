/*
 * Tests that codepage::Unicode gives each of the 256 byte codes its own printable, single-width
 * character as the PC shows it. It also tests that codepage::CodeFor turns typed characters back
 * into their codes, and gives no value for characters the set cannot type.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace {

TEST(CodePage, EveryCodeHasItsOwnSingleWidthPrintableGlyph) {
  // wcwidth judges characters by LC_CTYPE, so a UTF-8 locale is needed before it can measure
  // anything beyond ASCII.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = codepage::Unicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << "code " << code;
    EXPECT_GE(glyph, U' ') << "code " << code;
    // Rules out DEL and the C1 control range, which a terminal would act on rather than show.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "code " << code;
    // Only the blank of code 0 repeats the space.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    }
  }
  // Puts LC_CTYPE back to "C" so the following tests do not run under this test's locale.
  std::setlocale(LC_CTYPE, "C");
}

TEST(CodePage, CodesShowAsOnThePc) {
  const std::pair<int, char32_t> cases[] = {
      {0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},   {8, U'◘'},   {10, U'◙'},  {13, U'♪'},   {27, U'←'},
      {31, U'▼'},  {32, U' '},  {65, U'A'},  {127, U'⌂'}, {128, U'Ç'}, {130, U'é'}, {156, U'£'},  {176, U'░'},
      {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'}, {196, U'─'}, {200, U'╚'}, {201, U'╔'},  {205, U'═'},
      {219, U'█'}, {225, U'ß'}, {227, U'π'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& [code, glyph] : cases) EXPECT_EQ(codepage::Unicode(static_cast<std::uint8_t>(code)), glyph) << code;
}

TEST(CodePage, TypedCharactersGiveTheirCodes) {
  const std::pair<char32_t, int> cases[] = {
      {U'a', 97}, {U' ', 32}, {U'~', 126}, {U'é', 130}, {U'Ç', 128}, {U'ü', 129}, {U'ñ', 164},
      {U'£', 156}, {U'½', 171}, {U'ß', 225}, {U'░', 176}, {U'╔', 201}, {U'\u00A0', 255},
  };
  for (const auto& [character, code] : cases) {
    EXPECT_EQ(codepage::CodeFor(character), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code)))
        << static_cast<int>(character);
  }
}

TEST(CodePage, CharactersNoPcKeyTypesHaveNoCode) {
  // The ☺ of code 1 gives no code, so a glyph shown for a control code is not one a key can type.
  for (char32_t character : {U'€', U'ж', U'☺', U'\t', U'\x7F', U'\u0080', U'😀'}) {
    EXPECT_FALSE(codepage::CodeFor(character).has_value()) << static_cast<int>(character);
  }
}

// Starts at 128 because, as the previous test shows, glyphs below it such as code 1's ☺ give no
// code back.
TEST(CodePage, EveryCodeTakesBackTheGlyphItShowsAbove127) {
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(codepage::CodeFor(codepage::Unicode(static_cast<std::uint8_t>(code))), code);
  }
}

}  // namespace

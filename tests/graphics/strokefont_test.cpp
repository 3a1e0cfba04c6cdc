// The stroked font: its file form, damaged files, and where its strokes land.
#include "platform/graphics/strokefont.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "tests/support/titlescreen.h"

namespace {

using graphics::StrokeFont;

// One glyph line: glyph number, count of pairs, then the pairs (the cell first).
std::string GlyphLine(const std::string& pairs) {
  std::string count = std::to_string(pairs.size() / 2);
  return "    1" + std::string(3 - count.size(), ' ') + count + pairs + "\n";
}

// Printable ASCII with cells 10 wide (F to P around R); 'A' is one stroke from (-5,-10) to
// (5,0) and 'B' two strokes; the others are blank.
std::string SmallFont() {
  std::string text;
  for (char character = ' '; character <= '~'; ++character) {
    std::string pairs = "MW";
    if (character == 'A') pairs += "MHWR";
    if (character == 'B') pairs += "MHMR RWHWR";
    text += GlyphLine(pairs);
  }
  return text;
}

TEST(StrokeFont, ReadsItsFileFormAndRefusesDamage) {
  const std::string font = SmallFont();
  std::string twoLines = GlyphLine("MWMHMR");
  twoLines.insert(twoLines.size() - 3, "\n");  // the glyph's last point on a line of its own
  struct Case {
    const char* name;
    std::string text;
    bool font;
  };
  const Case cases[] = {
      {"whole", font, true},
      {"CR LF line ends", [&] {
         std::string crlf;
         for (char ch : font) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
         return crlf;
       }(), true},
      {"a glyph over two lines", twoLines + font.substr(font.find('\n') + 1), true},
      {"one glyph more", font + GlyphLine("MW"), true},
      {"one glyph short", font.substr(font.find('\n') + 1), false},
      {"empty", "", false},
      {"no number", "ab" + font.substr(2), false},
      {"points missing", font.substr(0, font.size() - 3) + "\n", false},
      {"a control byte among the points", GlyphLine("M\x01") + font, false},
      {"no points at all", "    1  0\n" + font, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StrokeFont::Parse(c.text).has_value(), c.font) << c.name;
}

TEST(StrokeFont, LoadsTheTriplexFontAndNoMissingFile) {
  EXPECT_TRUE(StrokeFont::Load(platform::SystemTriplexFontFile).has_value());
  EXPECT_FALSE(StrokeFont::Load("/nonexistent/rowmant.jhf").has_value());
  EXPECT_FALSE(StrokeFont::Load("/").has_value());
}

TEST(StrokeFont, PlacesTheTopLeftOfItsCapitalsAtThePoint) {
  const std::optional<StrokeFont> font = StrokeFont::Parse(SmallFont());
  ASSERT_TRUE(font);
  platform::Frame frame;
  font->Draw(frame, 100, 50, " AB\x01", 2.0, 14);
  const auto at = [&](int x, int y) { return frame.Shown(x, y); };
  // The blank's cell is 10 steps of 2 pixels: A's cell starts at 120, B's at 140.
  const titlescreen::Box box = titlescreen::BoxOf(at, 14);
  EXPECT_EQ(box.left, 120);
  EXPECT_EQ(box.top, 50);  // the capitals' top (H, -10) is the text's top
  EXPECT_EQ(box.right, 160);
  EXPECT_EQ(box.bottom, 70);
  EXPECT_EQ(at(120, 50), 14);
  EXPECT_EQ(at(130, 60), 14);  // along A's stroke
  EXPECT_EQ(at(140, 55), 14);  // B's left stroke
  EXPECT_EQ(at(150, 55), 0);   // nothing between B's strokes: the pen was lifted
}

}  // namespace

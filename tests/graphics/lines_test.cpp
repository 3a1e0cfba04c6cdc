// Lines and the built-in 8 x 8 font on the frame.
#include "platform/graphics/lines.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/graphics/bitmapfont.h"
#include "tests/support/titlescreen.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every non-zero pixel of the whole frame, as (x, y) pairs in a set so that drawing order and
// repeated pixels do not matter.
Pixels Drawn(const platform::Frame& frame) {
  Pixels pixels;
  for (int y = 0; y < platform::Frame::Height; ++y) {
    for (int x = 0; x < platform::Frame::Width; ++x) {
      if (frame.Shown(x, y) != 0) pixels.insert({x, y});
    }
  }
  return pixels;
}

TEST(Lines, AreSolidOnePixelWideAndClippedToTheFrame) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels pixels;
  };
  // Each case lists exactly the pixels expected: horizontal, vertical given upwards, a diagonal, a
  // shallow slope of 6 across and 2 down that steps at x 2 and 5, a single point, and two lines
  // running off the frame whose outside parts are dropped, leaving only columns 0 and 1 and rows
  // 478 and 479.
  const Case cases[] = {
      {230, 252, 233, 252, {{230, 252}, {231, 252}, {232, 252}, {233, 252}}},
      {5, 7, 5, 5, {{5, 5}, {5, 6}, {5, 7}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {9, 9, 9, 9, {{9, 9}}},
      {-2, 479, 1, 479, {{0, 479}, {1, 479}}},
      {638, 481, 638, 478, {{638, 478}, {638, 479}}},
  };
  // Drawing each line in both directions must give the same pixels.
  for (const Case& c : cases) {
    platform::Frame forwards;
    platform::Frame backwards;
    graphics::DrawLine(forwards, c.x1, c.y1, c.x2, c.y2, 12);
    graphics::DrawLine(backwards, c.x2, c.y2, c.x1, c.y1, 12);
    EXPECT_EQ(Drawn(forwards), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    EXPECT_EQ(Drawn(backwards), c.pixels) << c.x2 << "," << c.y2 << " to " << c.x1 << "," << c.y1;
  }
}

TEST(BitmapFont, DrawsEveryPrintableCharacterInsideItsCell) {
  // Each printable ASCII character at size 1 placed at (16, 24) must stay within the 8 x 8 cell
  // spanning columns 16 to 23 and rows 24 to 31; only the space may draw nothing.
  for (int character = ' '; character <= '~'; ++character) {
    platform::Frame frame;
    graphics::DrawBitmapText(frame, 16, 24, std::string(1, static_cast<char>(character)), 1, 15);
    const Pixels pixels = Drawn(frame);
    EXPECT_EQ(pixels.empty(), character == ' ') << character;
    for (const auto& [x, y] : pixels) {
      EXPECT_TRUE(x >= 16 && x < 24 && y >= 24 && y < 32) << character << " at " << x << "," << y;
    }
  }
}

TEST(BitmapFont, SizeMultipliesEveryPixelAndUnprintableCharactersStayBlank) {
  platform::Frame small;
  platform::Frame large;
  graphics::DrawBitmapText(small, 0, 0, "\x01H", 1, 15);
  graphics::DrawBitmapText(large, 0, 0, "\x01H", 3, 15);
  const Pixels smallPixels = Drawn(small);
  const Pixels largePixels = Drawn(large);
  // At size 3 each font pixel becomes a 3 x 3 block, so the count is nine times larger and the
  // block of (x, y) spans (3x, 3y) to (3x + 2, 3y + 2).
  EXPECT_EQ(largePixels.size(), 9 * smallPixels.size());
  for (const auto& [x, y] : smallPixels) {
    // Character 1 draws nothing, so every lit pixel belongs to 'H' in the second cell, from column
    // 8.
    EXPECT_GE(x, 8);
    EXPECT_TRUE(largePixels.count({3 * x, 3 * y}) == 1 && largePixels.count({3 * x + 2, 3 * y + 2}) == 1);
  }
}

}  // namespace

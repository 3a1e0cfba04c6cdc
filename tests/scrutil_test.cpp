// Labels, centred text, cursor and blink switches, row painting, lines and re-colouring.
#include "common/scrutil.h"

#include "common/screen.h"
#include "platform/console.h"
#include "platform/video.h"
#include "tests/support/screentest.h"

namespace {

using support::Attr;
using support::Char;
using support::RowText;

class ScrutilTest : public support::ScreenTest {};

// ShowText adds the colours instead of ORing them: 0 + 14*16 = 0xE0, and 16 + 1*16 = 0x20 where
// ColourByte gives 0x10. The cursor stays at column 1.
TEST_F(ScrutilTest, ShowTextAddsTheColours) {
  scrutil::ShowText(5, 2, 0, 14, "Hi");
  EXPECT_EQ(RowText(2, 5, 6), "Hi");
  EXPECT_EQ(Attr(5, 2), 0xE0);
  scrutil::ShowText(5, 3, 16, 1, "x");  // the carry differs from ColourByte's OR
  EXPECT_EQ(Attr(5, 3), 0x20);
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(scrutil::ReadScreenChar(6, 2), 'i');
}

// Every case fits column = (80 - length)/2 + 1. For example 23 gives 57/2 + 1 = 29 and 1 gives
// 79/2 + 1 = 40. The last case, at 40, leaves the cursor at 41.
TEST_F(ScrutilTest, CentreTextColumns) {
  struct Case {
    std::size_t length;
    int column;
  };
  for (const Case& c : {Case{80, 1}, {4, 39}, {23, 29}, {1, 40}}) {
    console::ClrScr();
    scrutil::CentreText(7, 15, 1, std::string(c.length, 'x'));
    EXPECT_EQ(Char(c.column, 7), 'x') << c.length;
    if (c.column > 1) {
      EXPECT_EQ(Char(c.column - 1, 7), ' ') << c.length;
    }
    EXPECT_EQ(Attr(c.column, 7), 0x1F);
  }
  EXPECT_EQ(console::WhereX(), 41);  // the cursor stands after the text
  EXPECT_EQ(console::TextAttr(), 0x1F);
}

// With no text, neither the text attribute (still 0x07) nor the cursor is touched.
TEST_F(ScrutilTest, CentreTextOfNothingDoesNothing) {
  scrutil::CentreText(7, 15, 1, "");
  EXPECT_EQ(console::TextAttr(), 0x07);
  EXPECT_EQ(console::WhereX(), 1);
}

// After one hide, restore gives back the normal shape. A second hide records the already hidden
// shape, so the restore that follows leaves the cursor hidden.
TEST_F(ScrutilTest, HideTwiceKeepsTheHiddenShape) {
  scrutil::HideCursor();
  EXPECT_FALSE(video::CursorVisible());
  scrutil::RestoreCursor();
  EXPECT_EQ(video::CursorShape(), video::NormalCursorShape);
  scrutil::HideCursor();
  scrutil::HideCursor();
  scrutil::RestoreCursor();
  EXPECT_EQ(video::CursorShape(), 0x0100);
  EXPECT_FALSE(video::CursorVisible());
}

TEST_F(ScrutilTest, BlinkSwitches) {
  scrutil::BlinkOff();
  EXPECT_FALSE(video::BlinkEnabled());
  scrutil::BlinkOn();
  EXPECT_TRUE(video::BlinkEnabled());
}

// Row 25 becomes blanks in 7 on 7 = 0x77. The cursor returns to (12,4), but the text attribute is
// left at 0x77.
TEST_F(ScrutilTest, PaintRowKeepsTheCursorAndTheNewBackground) {
  screen::PutText(1, 25, 0x1F, "text");
  console::GotoXY(12, 4);
  scrutil::PaintRow(25, 7);
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(Attr(1, 25), 0x77);
  EXPECT_EQ(Attr(80, 25), 0x77);
  EXPECT_EQ(console::WhereX(), 12);
  EXPECT_EQ(console::WhereY(), 4);
  EXPECT_EQ(console::TextAttr(), 0x77);
}

// DrawHLine's arguments are columns x1..x2 on row 12 with colour 0 on 3 = 0x30. A span of three or
// more columns ends one past x2 (7..72 fills 7..73). An x2 below x1 fills eleven columns from x1.
// Styles 1 and 3 draw the single line and the others the double one. The blank neighbours pin both
// ends.
TEST_F(ScrutilTest, HorizontalLineExtents) {
  struct Case {
    int x1, x2, style;
    int from, to;
    char line;
  };
  const Case cases[] = {
      {7, 72, 2, 7, 73, '\xCD'},  // three or more columns come out one longer
      {10, 11, 1, 10, 11, '\xC4'},
      {10, 10, 4, 10, 10, '\xCD'},
      {20, 10, 7, 20, 30, '\xCD'},
      {20, 10, 3, 20, 30, '\xC4'},
      {20, 10, 9, 20, 30, '\xCD'},
  };
  for (const Case& c : cases) {
    console::ClrScr();
    scrutil::DrawHLine(c.x1, c.x2, 12, 0, 3, c.style);
    EXPECT_EQ(RowText(12, c.from, c.to), std::string(c.to - c.from + 1, c.line)) << c.x1 << "-" << c.x2;
    EXPECT_EQ(Char(c.from - 1, 12), ' ') << c.x1 << "-" << c.x2;
    EXPECT_EQ(Char(c.to + 1, 12), ' ') << c.x1 << "-" << c.x2;
    EXPECT_EQ(Attr(c.from, 12), 0x30);
  }
}

// Rows 23 down to 4 are drawn as 4..23, with rows 3 and 24 left blank. The second call's style 2
// gives the double line in 14 on 1 = 0x1E.
TEST_F(ScrutilTest, VerticalLineRunsBetweenTheRowsEitherWay) {
  scrutil::DrawVLine(2, 23, 4, 14, 1, 3);  // style 3 has double sides but the line is single
  for (int r = 4; r <= 23; ++r) EXPECT_EQ(Char(2, r), 0xB3) << r;
  EXPECT_EQ(Char(2, 3), ' ');
  EXPECT_EQ(Char(2, 24), ' ');
  scrutil::DrawVLine(5, 4, 5, 14, 1, 2);
  EXPECT_EQ(Char(5, 5), 0xBA);
  EXPECT_EQ(Attr(5, 5), 0x1E);
}

// Bell, backspace, line feed and carriage return stay as cell characters and no bell rings, so the
// repaint writes bytes rather than printing text. Only columns 10..15 take 8 on 0 = 0x08.
TEST_F(ScrutilTest, RepaintAreaKeepsEveryCharacter) {
  const std::string row = std::string("a\x07\x08\x0a\x0d") + "z";
  screen::PutText(10, 5, 0x1F, row);
  screen::PutText(10, 6, 0x1F, "second");
  scrutil::RepaintArea(10, 5, 15, 6, 8, 0, 10, 5);
  EXPECT_EQ(RowText(5, 10, 15), row);
  EXPECT_EQ(RowText(6, 10, 15), "second");
  for (int x = 10; x <= 15; ++x) EXPECT_EQ(Attr(x, 6), 0x08);
  EXPECT_EQ(Attr(16, 6), 0x07);
  EXPECT_EQ(console::TextAttr(), 0x08);
  EXPECT_EQ(display->Bells(), 0);
}

// The shadow is one row below and one column left of the window, columns 19..58 of row 15 and rows
// 11..14 of column 19, set to 0x08 with the characters kept. The cells at (59,15) and (19,10) stay
// 0x1E. The inside is 15 on 2 = 0x2F.
TEST_F(ScrutilTest, SeeThroughShadowDarkensBesideAndBelow) {
  for (int r = 1; r <= 25; ++r) screen::PutText(1, r, 0x1E, std::string(80, 'x'));
  scrutil::OpenShadowedWindow(20, 10, 60, 14, 15, 2, 4);
  for (int x = 19; x <= 58; ++x) EXPECT_EQ(Attr(x, 15), 0x08) << x;
  EXPECT_EQ(Attr(59, 15), 0x1E);
  for (int r = 11; r <= 14; ++r) EXPECT_EQ(Attr(19, r), 0x08) << r;
  EXPECT_EQ(Attr(19, 10), 0x1E);
  EXPECT_EQ(RowText(15, 19, 58), std::string(40, 'x'));  // characters kept
  EXPECT_EQ(RowText(10, 20, 22), "\xD5\xCD\xCD");
  EXPECT_EQ(Attr(30, 12), 0x2F);
}

}  // namespace

// Cursor text output: wrapping, scrolling, control codes, colour setters, line operations.
#include "platform/console.h"

#include "platform/video.h"
#include "tests/support/screentest.h"

namespace {

using support::Attr;
using support::RowText;

class ConsoleTest : public support::ScreenTest {};

TEST_F(ConsoleTest, StartsBlankLightGreyWithTheCursorHome) {
  EXPECT_EQ(RowText(1), std::string(80, ' '));
  EXPECT_EQ(Attr(80, 25), 0x07);
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 1);
  EXPECT_EQ(console::TextAttr(), 0x07);
}

TEST_F(ConsoleTest, TextWrapsAfterColumn80AndScrollsBelowRow25) {
  console::GotoXY(79, 24);
  console::Write("abc");
  EXPECT_EQ(RowText(24, 79, 80), "ab");
  EXPECT_EQ(RowText(25, 1, 1), "c");
  console::GotoXY(1, 1);
  console::Write("top");
  console::GotoXY(80, 25);
  console::SetTextAttr(0x1F);
  console::Write("Z");  // the last cell: the screen moves up one row
  EXPECT_EQ(RowText(24, 80, 80), "Z");
  EXPECT_EQ(RowText(23, 79, 80), "ab");
  EXPECT_NE(RowText(1, 1, 3), "top");
  EXPECT_EQ(Attr(1, 25), 0x1F);  // the new bottom row is blank in the cursor attribute
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 25);
}

TEST_F(ConsoleTest, ControlCodesActInsteadOfShowing) {
  console::GotoXY(5, 3);
  console::Write("ab\bc");  // backspace steps back over b
  EXPECT_EQ(RowText(3, 5, 6), "ac");
  console::Write("\r");
  EXPECT_EQ(console::WhereX(), 1);
  console::Write("\n");
  EXPECT_EQ(console::WhereY(), 4);
  console::GotoXY(1, 4);
  console::Write("\b\a");  // not past column 1; the bell rings
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(display->Bells(), 1);
  console::Write(std::string("\x01\x1b\x7f", 3));  // every other code is shown
  EXPECT_EQ(RowText(4, 1, 3), std::string("\x01\x1b\x7f", 3));
}

TEST_F(ConsoleTest, GotoOutsideTheScreenLeavesTheCursor) {
  console::GotoXY(10, 10);
  for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) console::GotoXY(x, y);
  EXPECT_EQ(console::WhereX(), 10);
  EXPECT_EQ(console::WhereY(), 10);
}

TEST_F(ConsoleTest, ColourSettersChangeTheirBitsOnly) {
  struct Case {
    std::uint8_t before;
    bool background;
    int colour;
    std::uint8_t after;
  };
  const Case cases[] = {
      {0x07, false, 142, 0x8E},  // a colour above 15 sets the blink bit
      {0x8E, false, 7, 0x07},    // and 15 or less clears it
      {0x34, false, 224, 0xB0},  // E0h: foreground 0, bit 7; background kept
      {0x8E, true, 14, 0xEE},    // a background keeps only its low three bits
      {0x0E, true, 1, 0x1E},
  };
  for (const Case& c : cases) {
    console::SetTextAttr(c.before);
    c.background ? console::TextBackground(c.colour) : console::TextColor(c.colour);
    EXPECT_EQ(console::TextAttr(), c.after) << int(c.before) << " " << c.colour;
  }
}

TEST_F(ConsoleTest, LineOperations) {
  for (int y = 1; y <= 25; ++y) {
    console::GotoXY(1, y);
    console::Write(std::to_string(y));
  }
  console::SetTextAttr(0x1E);
  console::GotoXY(3, 10);
  console::DelLine();
  EXPECT_EQ(RowText(10, 1, 2), "11");
  EXPECT_EQ(RowText(24, 1, 2), "25");
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(Attr(1, 25), 0x1E);
  console::InsLine();
  EXPECT_EQ(RowText(10), std::string(80, ' '));
  EXPECT_EQ(RowText(11, 1, 2), "11");
  EXPECT_EQ(RowText(25, 1, 2), "25");
  console::GotoXY(40, 11);
  console::ClrEol();
  EXPECT_EQ(RowText(11, 1, 2), "11");
  EXPECT_EQ(Attr(39, 11), 0x07);
  EXPECT_EQ(Attr(40, 11), 0x1E);
  console::ClrScr();
  EXPECT_EQ(RowText(11), std::string(80, ' '));
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 1);
}

TEST_F(ConsoleTest, StartTakesTheAttributeUnderTheCursorWithoutBlink) {
  video::StoreCell(video::CellOffset(4, 2), 'x', 0x9C);
  console::GotoXY(4, 2);
  console::Start();
  EXPECT_EQ(console::TextAttr(), 0x1C);
}

}  // namespace

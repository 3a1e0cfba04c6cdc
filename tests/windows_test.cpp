// The window stack, solid shadows and the saved-screen slots.
#include "common/windows.h"

#include "common/screen.h"
#include "common/scrutil.h"
#include "platform/video.h"
#include "tests/support/screentest.h"

namespace {

using support::Attr;
using support::Char;
using support::RowText;

// Fixture over ScreenTest, which supplies the clock and the Char, Attr and RowText readers used
// below.
class WindowsTest : public support::ScreenTest {
 protected:
  // Writes 80 copies of ch on each of rows 1 to 25, so a test can tell the cells a window touched
  // from those it left.
  void FillScreen(char ch, std::uint8_t attr) {
    for (int r = 1; r <= 25; ++r) screen::PutText(1, r, attr, std::string(80, ch));
  }
};

// Window k spans columns k to k+10 and rows k to k+5; the twelfth therefore has its corners at
// (12,12) and (22,17), and the eleventh and twelfth must still draw like the first.
TEST_F(WindowsTest, WindowsBeyondAFullStackAreDrawnAllTheSame) {
  for (int k = 1; k <= 12; ++k) windows::OpenWindow(k, k, k + 10, k + 5, 15, 1, 1);
  EXPECT_EQ(Char(11, 11), 0xDA);
  EXPECT_EQ(Char(12, 12), 0xDA);
  EXPECT_EQ(Char(22, 17), 0xD9);
}

// The shadow is checked on the left and below: column 9 from row 6 to 10 and row 10 from column 10
// to 18, with (9,5) and (19,10) left as the background dots.
TEST_F(WindowsTest, SolidShadowStyleDrawsItsFrameAndShadow) {
  FillScreen('.', 0x07);
  windows::OpenWindow(10, 5, 20, 9, 15, 1, 6);
  EXPECT_EQ(RowText(5, 10, 12), "\xDA\xC4\xC4");  // style 6 is a single frame
  for (int r = 6; r <= 10; ++r) EXPECT_EQ(Char(9, r), 0xDB) << r;
  EXPECT_EQ(Char(9, 5), '.');
  EXPECT_EQ(RowText(10, 10, 18), std::string(9, '\xDB'));
  EXPECT_EQ(Char(19, 10), '.');
  EXPECT_EQ(Attr(9, 10), 0x08);
}

// Foreground 0 on background 14 gives attribute 14 * 16 + 0 = 0xE0; the recorded pauses show the
// window grew in steps.
TEST_F(WindowsTest, GrowingWindowEndsAsThePlainPanel) {
  windows::OpenGrowingWindow(20, 12, 60, 17, 0, 14, 2);
  EXPECT_FALSE(clock->Pauses().empty());
  EXPECT_EQ(RowText(12, 20, 22), "\xC9\xCD\xCD");
  EXPECT_EQ(RowText(17, 58, 60), "\xCD\xCD\xBC");
  EXPECT_EQ(Attr(40, 14), 0xE0);
}

TEST_F(WindowsTest, FillAreaPaintsAndFills) {
  // Foreground 8 on background 0 gives attribute 0x08, and character 219 is 0xDB.
  windows::FillArea(1, 1, 80, 25, 8, 0, 219);
  EXPECT_EQ(RowText(1), std::string(80, '\xDB'));
  EXPECT_EQ(RowText(25), std::string(80, '\xDB'));
  EXPECT_EQ(Attr(80, 25), 0x08);
}

TEST_F(WindowsTest, RestoreAreaBringsBackWhatTheConfirmationBoxCovered) {
  FillScreen('o', 0x1E);
  screen::PutText(21, 16, 0x4F, "under the box");
  const video::Memory before = video::Bytes();
  windows::SaveScreen(5);
  scrutil::OpenGrowingShadowedWindow(22, 16, 58, 22, 15, 7, 2);
  EXPECT_NE(video::Bytes(), before);
  // The restored area runs one column left of and one row below the box, 21 to 58 and 16 to 23, so
  // its shadow is covered as well.
  windows::RestoreArea(5, 21, 16, 58, 23, 21, 16);
  windows::FreeScreen(5);
  EXPECT_EQ(video::Bytes(), before);
  screen::PutText(1, 1, 0x07, "after");
  windows::RestoreArea(5, 1, 1, 5, 1, 1, 1);
  EXPECT_EQ(RowText(1, 1, 5), "after") << "a freed slot restores nothing";
}

TEST_F(WindowsTest, SavingTwiceIntoOneSlotKeepsOneSnapshot) {
  screen::PutText(1, 1, 0x07, "first");
  windows::SaveScreen(2);
  screen::PutText(1, 1, 0x07, "again");
  windows::SaveScreen(2);
  screen::PutText(1, 1, 0x07, "later");
  windows::RestoreArea(2, 1, 1, 5, 1, 1, 1);
  EXPECT_EQ(RowText(1, 1, 5), "again");
  windows::FreeScreen(2);
  screen::PutText(1, 1, 0x07, "freed");
  windows::RestoreArea(2, 1, 1, 5, 1, 1, 1);
  EXPECT_EQ(RowText(1, 1, 5), "freed") << "one free empties the slot saved twice";
}

// Slots 11 and 0 and the never-saved slot 3 must all leave the screen unchanged.
TEST_F(WindowsTest, EmptyOrInvalidSlotsChangeNothing) {
  screen::PutText(1, 1, 0x07, "stays");
  const video::Memory before = video::Bytes();
  windows::SaveScreen(11);
  windows::RestoreArea(3, 1, 1, 80, 25, 1, 1);
  windows::RestoreArea(0, 1, 1, 80, 25, 1, 1);
  windows::FreeScreen(3);
  EXPECT_EQ(video::Bytes(), before);
}

TEST_F(WindowsTest, RestoreToAnotherPlace) {
  screen::PutText(1, 1, 0x4F, "ab");
  screen::PutText(1, 2, 0x4F, "cd");
  windows::SaveScreen(1);
  // The 2-by-2 block from (1,1) is copied to (40,10), with attributes travelling along with the
  // characters.
  windows::RestoreArea(1, 1, 1, 2, 2, 40, 10);
  EXPECT_EQ(RowText(10, 40, 41), "ab");
  EXPECT_EQ(RowText(11, 40, 41), "cd");
  EXPECT_EQ(Attr(41, 11), 0x4F);
}

}  // namespace

// Direct cell writers, the attribute byte, frames, rectangles and the unfolding panel.
#include "common/screen.h"

#include "platform/video.h"
#include "tests/support/screentest.h"

namespace {

using support::Attr;
using support::Char;
using support::RowText;

class ScreenModuleTest : public support::ScreenTest {};

// The expected byte is the foreground ORed with the background shifted four bits. For example 15
// on 4 gives 0x0F|0x40 = 0x4F, and 16 on 1 gives 0x10|0x10 = 0x10, so a foreground above 15 merges
// into the background bits instead of carrying.
TEST_F(ScreenModuleTest, ColourByteOrsTheBackgroundIn) {
  struct Case {
    int fg, bg, attr;
  };
  for (const Case& c : {Case{15, 4, 0x4F}, {0, 7, 0x70}, {8, 0, 0x08}, {0, 14, 0xE0}, {16, 1, 0x10}}) {
    EXPECT_EQ(screen::ColourByte(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
  }
}

// Cells lie one after another in video memory, so a run written at column 80 puts its second
// character at column 1 of the next row, with the same attribute.
TEST_F(ScreenModuleTest, RunsOfCellsContinueOnTheNextRow) {
  screen::PutText(80, 5, 0x1E, "abc");
  EXPECT_EQ(RowText(5, 80, 80), "a");
  EXPECT_EQ(RowText(6, 1, 2), "bc");
  EXPECT_EQ(Attr(2, 6), 0x1E);
  EXPECT_EQ(video::CursorColumn(), 1);  // direct writes never move the cursor
}

// The whole of video memory is compared, so a zero-length text or count must not touch even one
// byte.
TEST_F(ScreenModuleTest, EmptyWritesChangeNothing) {
  const video::Memory before = video::Bytes();
  screen::PutText(1, 1, 0x4F, "");
  screen::PutChars(1, 1, "");
  screen::PaintCells(1, 1, 0x4F, 0);
  EXPECT_EQ(video::Bytes(), before);
}

// Only 80 of the 100 characters are written, which is why row 4 stays blank. 15 on 1 gives 0x1F.
TEST_F(ScreenModuleTest, ColouredTextIsCutTo80Characters) {
  screen::PutColouredText(1, 3, 15, 1, std::string(100, 'x'));
  EXPECT_EQ(RowText(3), std::string(80, 'x'));
  EXPECT_EQ(RowText(4), std::string(80, ' '));
  EXPECT_EQ(Attr(80, 3), 0x1F);
}

// PutChars keeps the attribute byte, so column 2 is still 0x4F. PaintCells keeps the character
// byte, so "cd" only changes colour. Column 5 keeps the default 0x07.
TEST_F(ScreenModuleTest, PutCharsAndPaintCellsEachTouchOneByte) {
  screen::PutText(1, 1, 0x4F, "abcd");
  screen::PutChars(2, 1, "XY");
  screen::PaintCells(3, 1, 0x2A, 2);
  EXPECT_EQ(RowText(1, 1, 4), "aXYd");
  EXPECT_EQ(Attr(2, 1), 0x4F);
  EXPECT_EQ(Attr(3, 1), 0x2A);
  EXPECT_EQ(Attr(4, 1), 0x2A);
  EXPECT_EQ(Attr(5, 1), 0x07);
}

// Counts above 80 or below zero do not give a string of that length: the table fixes what comes
// out, with 81 giving 1, 300 giving 44 and -1 giving 1.
TEST_F(ScreenModuleTest, RepeatCharCounts) {
  struct Case {
    int count;
    std::size_t length;
  };
  for (const Case& c : {Case{0, 0}, {1, 1}, {80, 80}, {81, 1}, {300, 44}, {-1, 1}}) {
    EXPECT_EQ(screen::RepeatChar(c.count, '*').size(), c.length) << c.count;
  }
}

// Style 2 on the full 80 by 25 screen: 14 on 1 gives 0x1E on the border, while the inside keeps
// its blank and 0x07.
TEST_F(ScreenModuleTest, DoubleFrameAroundTheWholeScreen) {
  screen::DrawFrame(1, 1, 80, 25, 14, 1, 2);
  EXPECT_EQ(RowText(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(25), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int r = 2; r <= 24; ++r) {
    EXPECT_EQ(Char(1, r), 0xBA);
    EXPECT_EQ(Char(80, r), 0xBA);
    EXPECT_EQ(Char(2, r), ' ');  // the inside is not touched
  }
  EXPECT_EQ(Attr(40, 25), 0x1E);
  EXPECT_EQ(Attr(2, 2), 0x07);
}

// Styles 0, 1, 3 and 4 pick fixed sets of frame characters. Other values such as 219 and 7 are
// drawn as the character itself, and 0x1DB uses only its low byte.
TEST_F(ScreenModuleTest, FrameStyles) {
  struct Case {
    int style;
    std::string top, side;
  };
  const Case cases[] = {
      {0, "    ", " "},
      {1, "\xDA\xC4\xC4\xBF", "\xB3"},
      {3, "\xD6\xC4\xC4\xB7", "\xBA"},
      {4, "\xD5\xCD\xCD\xB8", "\xB3"},
      {219, "\xDB\xDB\xDB\xDB", "\xDB"},
      {7, "\x07\x07\x07\x07", "\x07"},
      {0x1DB, "\xDB\xDB\xDB\xDB", "\xDB"},  // only the low byte is the character
  };
  for (const Case& c : cases) {
    screen::DrawFrame(10, 10, 13, 12, 7, 0, c.style);
    EXPECT_EQ(RowText(10, 10, 13), c.top) << c.style;
    EXPECT_EQ(RowText(11, 10, 10), c.side) << c.style;
  }
  // The loop checks only the top row and a side cell, so style 3 is drawn once more to check its
  // bottom corners.
  screen::DrawFrame(10, 10, 13, 12, 7, 0, 3);
  EXPECT_EQ(RowText(12, 10, 13), "\xD3\xC4\xC4\xBD");
}

// A 2 by 2 box has no room for edge or side cells, so only the four corners are written and column
// 7 stays blank.
TEST_F(ScreenModuleTest, DegenerateBoxesFollowTheAlgorithm) {
  screen::DrawFrame(5, 5, 6, 6, 7, 0, 1);  // two corners per edge, no side rows
  EXPECT_EQ(RowText(5, 5, 7), "\xDA\xBF ");
  EXPECT_EQ(RowText(6, 5, 7), "\xC0\xD9 ");
}

// x2 = 85 is cut to 80, so columns 70..80 of rows 2..3 go blank with 0 on 3 = 0x30. Column 69
// keeps its 'x', and row 4 keeps "keep", so nothing spills past column 80 into the next row.
TEST_F(ScreenModuleTest, BlankAreaStopsAtColumn80) {
  screen::PutText(1, 3, 0x07, std::string(80, 'x'));
  screen::PutText(1, 4, 0x07, "keep");
  screen::BlankArea(70, 2, 85, 3, 0, 3);
  EXPECT_EQ(RowText(3, 69, 80), "x" + std::string(11, ' '));
  EXPECT_EQ(Attr(80, 3), 0x30);
  EXPECT_EQ(RowText(4, 1, 4), "keep");
}

// DrawPanel fills its inside with blanks in 15 on 4 = 0x4F inside a style 1 frame. PaintArea then
// recolours only columns 12..13 of rows 6..7 to 0x20, leaving (14,7) at 0x4F and every character
// as it was.
TEST_F(ScreenModuleTest, PanelAndPaintArea) {
  screen::DrawPanel(10, 5, 20, 8, 15, 4, 1);
  EXPECT_EQ(RowText(6, 10, 20), "\xB3" + std::string(9, ' ') + "\xB3");
  EXPECT_EQ(Attr(15, 6), 0x4F);
  screen::PaintArea(12, 6, 13, 7, 0, 2);
  EXPECT_EQ(Attr(12, 7), 0x20);
  EXPECT_EQ(Attr(14, 7), 0x4F);
  EXPECT_EQ(Char(11, 6), ' ');
}

// The corners of the panel frame at each pause: the frame just drawn before it.
struct Frame {
  // Column and row of the top-left corner found at one pause.
  int x1, y1;
  bool operator==(const Frame&) const = default;
};

// Counts the screens captured before the call, so that only the screens GrowPanel's own pauses
// recorded are scanned. Each of those is walked cell by cell for the first top-left corner
// coloured 15 on 7 = 0x7F. The byte offset halved is the cell index: for example index 17*80+38 =
// 1398 gives column 1398%80+1 = 39 and row 1398/80+1 = 18.
std::vector<Frame> FramesOf(int x1, int y1, int x2, int y2, const headless::Clock& clock) {
  const std::size_t before = clock.ScreensAtPauses().size();
  screen::GrowPanel(x1, y1, x2, y2, 15, 7, 2);
  std::vector<Frame> frames;
  for (std::size_t i = before; i < clock.ScreensAtPauses().size(); ++i) {
    const video::Memory& shown = clock.ScreensAtPauses()[i];
    for (int offset = 0; offset < video::CellCount * 2; offset += 2) {
      const bool topLeftCorner = shown[offset] == 0xC9;
      if (topLeftCorner && shown[offset + 1] == 0x7F) {
        frames.push_back({offset / 2 % 80 + 1, offset / 2 / 80 + 1});
        break;  // the newest frame covers the older ones, so its corner is the first found
      }
    }
  }
  return frames;
}

// The corner moves from (39,18) one column left per frame (and up one row on the first steps),
// reaching (23,16) by frame 17. The full frame at column 22 is then drawn after the last pause, as
// rows 16 and 22 show. The pauses together must stay under 200 ms.
TEST_F(ScreenModuleTest, ConfirmationBoxUnfoldsInSeventeenFrames) {
  const std::vector<Frame> frames = FramesOf(22, 16, 58, 22, *clock);
  ASSERT_EQ(frames.size(), 17u);
  EXPECT_EQ(frames[0], (Frame{39, 18}));
  EXPECT_EQ(frames[1], (Frame{38, 17}));
  EXPECT_EQ(frames[16], (Frame{23, 16}));
  EXPECT_EQ(RowText(16, 22, 58), "\xC9" + std::string(35, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(22, 22, 58), "\xC8" + std::string(35, '\xCD') + "\xBC");
  int total = 0;
  for (int ms : clock->Pauses()) total += ms;
  EXPECT_LT(total, 200);  // well under a quarter of a second
}

TEST_F(ScreenModuleTest, GrowPanelFrames) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {10, 10, 13, 13, {{10, 10}}},  // already at its start size: drawn, one pause, drawn again
      {10, 10, 12, 20, {{10, 14}, {10, 13}, {10, 12}, {10, 11}}},  // three wide: grows only in height
      {10, 10, 19, 19, {{13, 13}, {11, 12}, {10, 11}}},  // narrower than twice its height: columns by two
  };
  for (const Case& c : cases) {
    // Blanking the whole screen between cases keeps a 0x7F corner left by the previous case from
    // being found first.
    screen::BlankArea(1, 1, 80, 25, 7, 0);
    EXPECT_EQ(FramesOf(c.x1, c.y1, c.x2, c.y2, *clock), c.frames) << c.x1 << "," << c.y2;
  }
}

}  // namespace

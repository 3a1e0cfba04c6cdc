/*
 * Tests frame::Painter, which compares the video buffer with what it last sent and returns only
 * the terminal bytes needed to bring the screen up to date. ReadableControls and Fill replace
 * every control string with a tag, so each expected result reads literally. SetUp fills each row
 * with "row N" and paints once, which means each test sees only the changes it makes. Put takes
 * 1-based x and y, while the move tag shows a 0-based row, then column.
 */
#include "platform/terminal/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/video.h"

namespace {

// Control strings that read as what they do; a parameter shows as its number after a colon.
std::string Fill(const std::string& capability, long first, long second) {
  // Only the move tag takes both parameters: moveTo with 2 and 6 becomes "<move:2,6>".
  if (capability == "<move>") return "<move:" + std::to_string(first) + "," + std::to_string(second) + ">";
  // Other tags lose their closing '>' and gain the first parameter, so "<dl>" with 1 becomes
  // "<dl:1>".
  return capability.substr(0, capability.size() - 1) + ":" + std::to_string(first) + ">";
}

frame::Controls ReadableControls() {
  frame::Controls controls;
  controls.clear = "<clear>";
  controls.clearToEnd = "<el>";
  controls.eraseChars = "<ech>";
  controls.reset = "<reset>";
  controls.bold = "<bold>";
  controls.reverse = "<rev>";
  controls.enterLines = "<lines>";
  controls.exitLines = "<text>";
  // The test further down expects an upper-left corner to come out as l and a horizontal line as
  // q.
  controls.lineChars = "qqxxllkk";
  controls.showCursor = "<show>";
  controls.hideCursor = "<hide>";
  controls.moveTo = "<move>";
  controls.toColumn = "<column>";
  controls.foreground = "<fg>";
  controls.background = "<bg>";
  controls.deleteLines = "<dl>";
  controls.insertLines = "<il>";
  controls.backColourErase = true;
  controls.fill = Fill;
  return controls;
}

constexpr frame::Cursor Hidden{false, 1, 1};

class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    video::Reset();
    // Gives every row different text, so rows that scroll can be told apart.
    for (int y = 1; y <= video::Rows; ++y) Put(1, y, "row " + std::to_string(y));
    // The first paint sends the whole screen; its bytes are dropped so that later Updates show
    // only differences.
    painter.Update(video::Bytes(), true, Hidden, video::Columns, video::Rows);
  }

  static void Put(int x, int y, const std::string& text) {
    for (char ch : text) video::StoreCell(video::CellOffset(x++, y), static_cast<std::uint8_t>(ch), 0x07);
  }

  std::string Update(frame::Cursor cursor = Hidden) {
    return painter.Update(video::Bytes(), true, cursor, video::Columns, video::Rows);
  }

  // Sixteen-colour mode makes colours appear as plain indices in the fg and bg tags.
  frame::Painter painter{ReadableControls(), palette::Mode::Sixteen, false};
};

TEST_F(Painter, AnUnchangedPictureSendsNothing) { EXPECT_EQ(Update(), ""); }

TEST_F(Painter, OnlyChangedCellsAreSent) {
  Put(7, 3, "x");
  // Cell (7, 3) is row 2, column 6 counted from zero.
  EXPECT_EQ(Update(), "<move:2,6>x");
  Put(7, 3, "yz");
  EXPECT_EQ(Update(), "<column:6>yz");  // the cursor is known to stand on that row
}

TEST_F(Painter, TheCursorIsPlacedAndShownOnlyWhenItChanges) {
  // Cursor (10, 4) becomes row 3, column 9.
  EXPECT_EQ(Update({true, 10, 4}), "<move:3,9><show>");
  EXPECT_EQ(Update({true, 10, 4}), "");
  EXPECT_EQ(Update({true, 12, 4}), "  ");  // two cells written again cost less than a move
  // Column 40 becomes column index 39 on a row the cursor already stands on.
  EXPECT_EQ(Update({true, 40, 4}), "<column:39>");
  EXPECT_EQ(Update(), "<hide>");
}

TEST_F(Painter, ScrolledRowsAreMovedByTheTerminal) {
  for (int y = 5; y < 20; ++y) Put(1, y, "row " + std::to_string(y + 1) + " ");
  Put(1, 20, "new row ");
  // Rows 5 to 19 now hold what rows 6 to 20 held, so the painter deletes row index 4 and inserts
  // at index 19. Only the new last row is then written, and <el> erases the rest of it.
  EXPECT_EQ(Update(), "<move:4,0><dl:1><move:19,0><il:1><move:19,0>new row<el>");
}

TEST_F(Painter, ColoursChangeOnlyWhereTheyDiffer) {
  video::StoreCell(video::CellOffset(1, 1), 'a', 0x1F);
  video::StoreCell(video::CellOffset(2, 1), 'b', 0x1F);
  video::StoreCell(video::CellOffset(3, 1), 'c', 0x1E);
  // Attribute 0x1F gives foreground 15 on PC blue, whose ANSI index is 4. For c, 0x1E changes only
  // the foreground, so only <fg:11> is sent.
  EXPECT_EQ(Update(), "<move:0,0><fg:15><bg:4>ab<fg:11>c");
}

TEST_F(Painter, WithoutUnicodeBoxLinesComeFromTheLineDrawingSet) {
  video::StoreCell(video::CellOffset(1, 1), 0xDA, 0x07);  // upper left corner
  video::StoreCell(video::CellOffset(2, 1), 0xC4, 0x07);  // horizontal line
  video::StoreCell(video::CellOffset(3, 1), 0xC5, 0x07);  // a cross: not in this set
  // The cross has no letter in lineChars, so the painter leaves the line set and sends the ASCII
  // '+'.
  EXPECT_EQ(Update(), "<move:0,0><lines>lq<text>+");
}

TEST_F(Painter, AForgottenScreenIsClearedAndPaintedWhole) {
  painter.Forget();
  const std::string bytes = Update();
  // After Forget, the output first leaves the line set, resets attributes and clears, before
  // painting every row.
  EXPECT_TRUE(bytes.starts_with("<text><reset><clear>")) << bytes;
  EXPECT_NE(bytes.find("row 25"), std::string::npos);
}

}  // namespace

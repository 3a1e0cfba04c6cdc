/*
 * Writes text into video memory as a text console does: a cursor, one current attribute shared by
 * every write, control codes for bell, backspace, line feed and carriage return, wrapping and
 * scrolling at the screen's edges, and line insertion and deletion. Start takes the attribute from
 * the cell under the cursor.
 */
#include "platform/console.h"

#include <string>

#include "platform/speaker.h"
#include "platform/video.h"

namespace console {
namespace {

std::uint8_t cursorAttr = 0x07;

void BlankRow(int y) {
  for (int x = 1; x <= video::Columns; ++x) video::StoreCell(video::CellOffset(x, y), ' ', cursorAttr);
}

void CopyRow(int from, int to) {
  for (int x = 1; x <= video::Columns; ++x) {
    video::StoreCell(video::CellOffset(x, to), video::CharAt(x, from), video::AttrAt(x, from));
  }
}

void ScrollUp() {
  // Copies top to bottom, so each row is read before it is overwritten.
  for (int y = 1; y < video::Rows; ++y) CopyRow(y + 1, y);
  BlankRow(video::Rows);
}

void NextRow() {
  int y = video::CursorRow() + 1;
  if (y > video::Rows) {
    ScrollUp();
    y = video::Rows;
  }
  video::PlaceCursor(video::CursorColumn(), y);
}

void Put(std::uint8_t ch) {
  switch (ch) {
    case 7: speaker::Bell(); return;
    case 8:
      // Backspace only moves left and stops at column 1; it erases nothing.
      if (video::CursorColumn() > 1) video::PlaceCursor(video::CursorColumn() - 1, video::CursorRow());
      return;
    // A line feed keeps the column; a 13 is what returns to column 1.
    case 10: NextRow(); return;
    case 13: video::PlaceCursor(1, video::CursorRow()); return;
    default: break;
  }
  video::StoreCell(video::CellOffset(video::CursorColumn(), video::CursorRow()), ch, cursorAttr);
  if (video::CursorColumn() < video::Columns) {
    video::PlaceCursor(video::CursorColumn() + 1, video::CursorRow());
    return;
  }
  // A character in the last column wraps to column 1 of the next row, scrolling when that was the
  // bottom row.
  video::PlaceCursor(1, video::CursorRow());
  NextRow();
}

}  // namespace

void Start() {
  // The blink bit is cleared, so output starts unblinking whatever the cell held.
  cursorAttr = video::AttrAt(video::CursorColumn(), video::CursorRow()) & 0x7F;
}

void GotoXY(int x, int y) {
  // Positions off the screen are ignored, leaving the cursor where it was.
  if (x < 1 || x > video::Columns || y < 1 || y > video::Rows) return;
  video::PlaceCursor(x, y);
}

int WhereX() { return video::CursorColumn(); }
int WhereY() { return video::CursorRow(); }

void TextColor(int c) {
  // Keeps the background bits; colours above 15 also set blink, so 20 gives foreground 4 with
  // 0x80.
  cursorAttr = static_cast<std::uint8_t>((cursorAttr & 0x70) | (c & 0x0F) | (c > 15 ? 0x80 : 0));
}

void TextBackground(int c) {
  // Keeps foreground and blink; only the low three bits are used, so 9 sets background 1.
  cursorAttr = static_cast<std::uint8_t>((cursorAttr & 0x8F) | ((c & 7) << 4));
}

void SetTextAttr(std::uint8_t attr) { cursorAttr = attr; }
std::uint8_t TextAttr() { return cursorAttr; }

void Write(std::string_view text) {
  for (char ch : text) Put(static_cast<std::uint8_t>(ch));
}

void WriteNumber(long number) { Write(std::to_string(number)); }

void WriteAt(int x, int y, std::string_view text) {
  GotoXY(x, y);
  Write(text);
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ClrEol() {
  const int y = video::CursorRow();
  for (int x = video::CursorColumn(); x <= video::Columns; ++x) {
    video::StoreCell(video::CellOffset(x, y), ' ', cursorAttr);
  }
}

void ClrScr() {
  for (int y = 1; y <= video::Rows; ++y) BlankRow(y);
  video::PlaceCursor(1, 1);
}

void DelLine() {
  for (int y = video::CursorRow(); y < video::Rows; ++y) CopyRow(y + 1, y);
  BlankRow(video::Rows);
}

void InsLine() {
  // Copies bottom up so no row is overwritten before it moves down; the cursor row is then
  // blanked.
  for (int y = video::Rows; y > video::CursorRow(); --y) CopyRow(y - 1, y);
  BlankRow(video::CursorRow());
}

}  // namespace console

// Cursor text output: the run-time text console that the screens use beside the direct
// cell writes. One cursor (the hardware cursor) and one cursor attribute, over the whole
// 80 x 25 screen.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Takes the cursor attribute from the cell under the cursor, blink bit cleared.
void Start();

// A position outside the screen leaves the cursor where it is.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

// Text colour c: bits 0-3 become c & 0Fh, bit 7 becomes (c > 15); bits 4-6 stay.
void TextColor(int c);
// Text background c: bits 4-6 become c & 7; the rest stays.
void TextBackground(int c);
void SetTextAttr(std::uint8_t attr);
std::uint8_t TextAttr();

// Writes at the cursor in the cursor attribute, moving right, wrapping after column 80 and
// scrolling below row 25. Codes 7 (bell), 8 (left), 10 (next row) and 13 (column 1) act;
// every other code is shown.
void Write(std::string_view text);
void WriteNumber(long number);
// Goes to (x, y) and writes the text there.
void WriteAt(int x, int y, std::string_view text);
// Carriage return and line feed.
void WriteLine(std::string_view text = {});

void ClrEol();
void ClrScr();
// Deletes the line at the cursor: the rows below move up, row 25 becomes blank.
void DelLine();
// Inserts a blank line at the cursor: the rows below move down, row 25 is lost.
void InsLine();

}  // namespace console

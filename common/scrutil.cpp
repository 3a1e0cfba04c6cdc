/*
 * Shared screen helpers over two output paths: direct cell writes through screen and video, and
 * cursor text output through console, which moves the cursor and uses the colours last set. The
 * cursor shape taken by HideCursor is kept in keptCursorShape until RestoreCursor puts it back,
 * and Start resets it. RepaintArea re-colours a rectangle by reading each cell's character from
 * the screen and writing it again at the cursor through RewriteAtCursor; the shadowed windows use
 * it to dim the cells along a window's bottom and left edges.
 */
#include "common/scrutil.h"

#include <algorithm>

#include "common/screen.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/pccolours.h"
#include "platform/video.h"

namespace scrutil {
namespace {

constexpr std::uint16_t HiddenCursorShape = 0x0100;
constexpr int ShadowFg = pccolour::DarkGrey;
constexpr int ShadowBg = pccolour::Black;

// Starts as the normal shape, so a RestoreCursor before any HideCursor shows the normal cursor.
std::uint16_t keptCursorShape = video::NormalCursorShape;

bool IsControlCode(std::uint8_t ch) { return ch == 7 || ch == 8 || ch == 10 || ch == 13; }

// Re-coloured cells keep their characters: a code that cursor text output would act on
// (bell, backspace, line feed, carriage return) is put into the cell as it is instead.
void RewriteAtCursor(std::uint8_t ch) {
  if (!IsControlCode(ch)) {
    console::Write(std::string(1, static_cast<char>(ch)));
    return;
  }
  const int x = console::WhereX();
  const int y = console::WhereY();
  video::StoreCell(video::CellOffset(x, y), ch, console::TextAttr());
  // The cursor moves on by hand: past the last column it goes to column 1 of the next row, e.g.
  // from (80, 5) to (1, 6).
  console::GotoXY(x < video::Columns ? x + 1 : 1, x < video::Columns ? y : y + 1);
}

void DrawSeeThroughShadow(int x1, int y1, int x2, int y2) {
  // Each cell is rewritten onto itself in dark grey on black, keeping its character: the bottom
  // strip runs from one column left of the window to column x2 - 2, the side strip down the column
  // left of the window.
  RepaintArea(x1 - 1, y2 + 1, x2 - 2, y2 + 1, ShadowFg, ShadowBg, x1 - 1, y2 + 1);
  RepaintArea(x1 - 1, y1 + 1, x1 - 1, y2, ShadowFg, ShadowBg, x1 - 1, y1 + 1);
}

}  // namespace

void ShowText(int x, int y, int fg, int bg, std::string_view text) {
  // Same packing as screen::ColourByte, e.g. fg 15 on bg 4 gives 15 + 64 = 79.
  screen::PutText(x, y, static_cast<std::uint8_t>((fg + 16 * bg) & 0xFF), text);
}

std::uint8_t ReadScreenChar(int x, int y) { return video::CharAt(x, y); }

void CentreText(int row, int fg, int bg, std::string_view text) {
  if (text.empty()) return;
  // A 20-character text starts at (80 - 20) / 2 + 1 = 31.
  const int column = (video::Columns - static_cast<int>(text.size())) / 2 + 1;
  console::GotoXY(column, row);
  console::TextColor(fg);
  console::TextBackground(bg);
  console::Write(text);
}

void Start() { keptCursorShape = video::NormalCursorShape; }

void HideCursor() {
  // The shape in force is kept, so HideCursor must not be called twice before RestoreCursor, or
  // the hidden shape is what gets restored.
  keptCursorShape = video::CursorShape();
  video::SetCursorShape(HiddenCursorShape);
}

void RestoreCursor() { video::SetCursorShape(keptCursorShape); }

void BlinkOn() { video::SetBlinkEnabled(true); }
void BlinkOff() { video::SetBlinkEnabled(false); }

void PaintRow(int row, int bg) {
  const int x = console::WhereX();
  const int y = console::WhereY();
  console::GotoXY(1, row);
  console::TextBackground(bg);
  // ClrEol blanks from column 1 to the row's end in bg; the background stays set to bg afterwards.
  console::ClrEol();
  console::GotoXY(x, y);
}

std::string RepeatChar(int count, char ch) { return screen::RepeatChar(count, ch); }

void DrawHLine(int x1, int x2, int y, int fg, int bg, int style) {
  // Styles 2, 4, 7 and 9 draw double lines, any other style a single line.
  const bool isDouble = style == 2 || style == 4 || style == 7 || style == 9;
  const char line = isDouble ? '\xCD' : '\xC4';
  console::TextColor(fg);
  console::TextBackground(bg);
  console::GotoXY(x1, y);
  // Two writes, as the line has always been drawn: a line of three or more columns comes
  // out one column longer than asked, which the separators of the lookup screens rely on.
  if (x2 > x1) console::Write(RepeatChar(x2 - x1 + 1, line));
  // For x1 = 7 and x2 = 72 the first write gives 66 characters, and here -64 taken as 192 is above
  // 80, so one more character follows, ending at column 73; for x2 <= x1 only this write runs,
  // from x1 rightward.
  console::Write(RepeatChar(x1 - x2 + 1, line));
}

void DrawVLine(int x, int y1, int y2, int fg, int bg, int style) {
  const char line = style == 2 || style == 4 ? '\xBA' : '\xB3';
  console::TextColor(fg);
  console::TextBackground(bg);
  // The ends may come in either order; each cell gets its own GotoXY, so the line never wraps.
  for (int r = std::min(y1, y2); r <= std::max(y1, y2); ++r) {
    console::GotoXY(x, r);
    console::Write(std::string(1, line));
  }
}

void WriteShown(std::string_view text) {
  for (char ch : text) RewriteAtCursor(static_cast<std::uint8_t>(ch));
}

void RepaintArea(int x1, int y1, int x2, int y2, int fg, int bg, int dx, int dy) {
  // The colours are set again for each row, and destination rows advance together with source
  // rows.
  for (int r = y1; r <= y2; ++r, ++dy) {
    console::GotoXY(dx, dy);
    console::TextColor(fg);
    console::TextBackground(bg);
    for (int k = x1; k <= x2; ++k) RewriteAtCursor(ReadScreenChar(k, r));
  }
}

void OpenShadowedWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  windows::OpenWindow(x1, y1, x2, y2, fg, bg, style);
  // The shadow is drawn after the window, outside it, over cells that were on screen before it
  // opened.
  DrawSeeThroughShadow(x1, y1, x2, y2);
}

void OpenGrowingShadowedWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  windows::OpenGrowingWindow(x1, y1, x2, y2, fg, bg, style);
  DrawSeeThroughShadow(x1, y1, x2, y2);
}

}  // namespace scrutil

/*
 * Writes characters and attribute bytes straight into video cells through video::CellOffset and
 * the Store calls. PutText, PutChars and PaintCells carry all output; frames, blank rectangles and
 * panels are built on them, and GrowPanel animates a panel by drawing ever larger panels out from
 * its centre with a pause between frames. ColourByte packs the colour pair into the attribute that
 * every coloured writer uses. No state is kept between calls.
 */
#include "common/screen.h"

#include <algorithm>

#include "platform/timer.h"
#include "platform/video.h"

namespace screen {
namespace {

// The pause between two frames of an unfolding panel: short enough that the seventeen
// frames of the confirmation box pass in well under a quarter of a second.
constexpr int GrowFramePauseMs = 8;

struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Styles 0 to 4 pick box-drawing characters of the PC character set; any other style repeats its
// low byte in all six cells, e.g. style 0x12B draws every frame cell with 0x2B.
FrameChars FrameCharsOf(int style) {
  switch (style) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1: return {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
    case 2: return {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
    case 3: return {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'};
    case 4: return {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'};
    default: {
      const char ch = static_cast<char>(style & 0xFF);
      return {ch, ch, ch, ch, ch, ch};
    }
  }
}

}  // namespace

void DetectDisplay() {}

// E.g. fg 14 on bg 1 gives 16 | 14 = 0x1E; bg 9 gives 144 | 14 = 0x9E, with bit 7 set.
std::uint8_t ColourByte(int fg, int bg) { return static_cast<std::uint8_t>(((bg * 16) | fg) & 0xFF); }

void PutText(int x, int y, std::uint8_t attr, std::string_view text) {
  // Each cell is a character byte followed by its attribute byte, hence the step of 2 per
  // character.
  int offset = video::CellOffset(x, y);
  for (char ch : text) {
    video::StoreCell(offset, static_cast<std::uint8_t>(ch), attr);
    offset += 2;
  }
}

void PutColouredText(int x, int y, int fg, int bg, std::string_view text) {
  PutText(x, y, ColourByte(fg, bg), text.substr(0, video::Columns));
}

void PutChars(int x, int y, std::string_view text) {
  int offset = video::CellOffset(x, y);
  for (char ch : text) {
    video::StoreChar(offset, static_cast<std::uint8_t>(ch));
    offset += 2;
  }
}

void PaintCells(int x, int y, std::uint8_t attr, int count) {
  int offset = video::CellOffset(x, y);
  for (int i = 0; i < count; ++i, offset += 2) video::StoreAttr(offset, attr);
}

std::string RepeatChar(int count, char ch) {
  // The count is taken mod 256: 258 becomes 2, and a negative count such as -1 becomes 255, which
  // is above 80 and yields a single ch.
  const int copies = count & 0xFF;
  if (copies > video::Columns) return std::string(1, ch);
  return std::string(static_cast<std::size_t>(copies), ch);
}

void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  const std::uint8_t attr = ColourByte(fg, bg);
  const FrameChars chars = FrameCharsOf(style);
  // For x1 = 10 and x2 = 20 the edge is 9 characters, filling columns 11 to 19 between the
  // corners.
  const std::string edge = RepeatChar(x2 - x1 - 1, chars.horizontal);
  PutText(x1, y1, attr, std::string(1, chars.topLeft));
  PutText(x1 + 1, y1, attr, edge);
  PutText(x2, y1, attr, std::string(1, chars.topRight));
  for (int r = y1 + 1; r <= y2 - 1; ++r) {
    PutText(x1, r, attr, std::string(1, chars.vertical));
    PutText(x2, r, attr, std::string(1, chars.vertical));
  }
  PutText(x1, y2, attr, std::string(1, chars.bottomLeft));
  PutText(x1 + 1, y2, attr, edge);
  PutText(x2, y2, attr, std::string(1, chars.bottomRight));
}

void BlankArea(int x1, int y1, int x2, int y2, int fg, int bg) {
  const std::uint8_t attr = ColourByte(fg, bg);
  // Only the right side is clipped: for x1 = 75 and x2 = 90 the run is 80 - 75 + 1 = 6 blanks.
  const std::string blanks = RepeatChar(std::min(x2, video::Columns) - x1 + 1, ' ');
  for (int r = y1; r <= y2; ++r) PutText(x1, r, attr, blanks);
}

void DrawPanel(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  DrawFrame(x1, y1, x2, y2, fg, bg, style);
  // The interior is blanked after the frame, so the panel hides what was under it.
  BlankArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

void PaintArea(int x1, int y1, int x2, int y2, int fg, int bg) {
  const std::uint8_t attr = ColourByte(fg, bg);
  // Width is taken mod 256, as RepeatChar does with its count.
  const int width = (x2 - x1 + 1) & 0xFF;
  for (int r = y1; r <= y2; ++r) PaintCells(x1, r, attr, width);
}

void GrowPanel(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  // Columns grow by two per frame when the panel is less than twice as wide as it is high,
  // so width and height finish together; rows always grow by one.
  const int step = 2 * (y2 - y1 + 1) > (x2 - x1 + 1) ? 2 : 1;
  // A side spanning at least 4 cells starts as 4 cells around its centre, else it starts full
  // size: for x1 = 20 and x2 = 60 the first frame covers columns 39 to 42.
  int cx1 = x2 - x1 >= 3 ? x1 + (x2 - x1) / 2 - 1 : x1;
  int cx2 = x2 - x1 >= 3 ? cx1 + 3 : x2;
  int cy1 = y2 - y1 >= 3 ? y1 + (y2 - y1) / 2 - 1 : y1;
  int cy2 = y2 - y1 >= 3 ? cy1 + 3 : y2;
  do {
    DrawPanel(cx1, cy1, cx2, cy2, fg, bg, style);
    // Each edge moves outward by its step and is clamped at its target; with step 1, columns
    // 39..42 and rows 11..14 reach 20..60 and 5..20 after 19 frames.
    cx1 = x1 + step > cx1 ? x1 : cx1 - step;
    if (cy1 > y1) --cy1;
    cx2 = cx2 + step > x2 ? x2 : cx2 + step;
    if (cy2 + 1 <= y2) ++cy2;
    timer::Delay(GrowFramePauseMs);
  } while (cx1 != x1 || cy1 != y1 || cx2 != x2 || cy2 != y2);
  // The loop draws each frame before moving the edges, so the target size itself is drawn only
  // here.
  DrawPanel(x1, y1, x2, y2, fg, bg, style);
}

}  // namespace screen

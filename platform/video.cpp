/*
 * Keeps the one screen as namespace state: the memory of character and attribute byte pairs, the
 * cursor's place and shape, and the blink flag. Writers store by the byte offset CellOffset gives,
 * and readers take 1-based cells. Reset puts back the values the initialisers set.
 */
#include "platform/video.h"

namespace video {
namespace {

constexpr std::uint8_t LightGreyOnBlack = 0x07;

Memory BlankMemory() {
  Memory blank{};
  for (std::size_t offset = 0; offset < blank.size(); offset += 2) {
    blank[offset] = ' ';
    blank[offset + 1] = LightGreyOnBlack;
  }
  return blank;
}

Memory memory = BlankMemory();
int cursorColumn = 1;
int cursorRow = 1;
std::uint16_t cursorShape = NormalCursorShape;
bool blinkEnabled = true;

// Both bytes of the cell must lie inside: cell (80,25) at 3998 passes, (1,26) at 4000 does not.
bool InScreen(int offset) { return offset >= 0 && offset + 1 < static_cast<int>(memory.size()); }

}  // namespace

const Memory& Bytes() { return memory; }

void StoreCell(int offset, std::uint8_t ch, std::uint8_t attr) {
  if (!InScreen(offset)) return;
  memory[offset] = ch;
  memory[offset + 1] = attr;
}

void StoreChar(int offset, std::uint8_t ch) {
  if (!InScreen(offset)) return;
  memory[offset] = ch;
}

void StoreAttr(int offset, std::uint8_t attr) {
  if (!InScreen(offset)) return;
  memory[offset + 1] = attr;
}

std::uint8_t CharAt(int x, int y) {
  const int offset = CellOffset(x, y);
  return InScreen(offset) ? memory[offset] : 0;
}

std::uint8_t AttrAt(int x, int y) {
  const int offset = CellOffset(x, y);
  return InScreen(offset) ? memory[offset + 1] : 0;
}

// Stored without bounds, so the cursor may be placed off the screen.
void PlaceCursor(int x, int y) {
  cursorColumn = x;
  cursorRow = y;
}

int CursorColumn() { return cursorColumn; }
int CursorRow() { return cursorRow; }
std::uint16_t CursorShape() { return cursorShape; }

void SetCursorShape(std::uint16_t shape) {
  cursorShape = shape;
}

bool CursorVisible() {
  // NormalCursorShape 0x0607: start 6, end 7, bit 13 clear, so visible.
  const int start = (cursorShape >> 8) & 0x1F;
  const int end = cursorShape & 0x1F;
  return (cursorShape & 0x2000) == 0 && start <= end;
}

bool BlinkEnabled() { return blinkEnabled; }

void SetBlinkEnabled(bool blink) {
  blinkEnabled = blink;
}

void Reset() {
  memory = BlankMemory();
  cursorColumn = 1;
  cursorRow = 1;
  cursorShape = NormalCursorShape;
  blinkEnabled = true;
}

}  // namespace video

// The one 80 x 25 text screen: character and attribute bytes, the cursor and the
// blink setting. Every writer of the system draws here; the display shows it.
#pragma once

#include <array>
#include <cstdint>

namespace video {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int CellCount = Columns * Rows;
constexpr int RowBytes = Columns * 2;

// Cell (x, y), 1-based, starts at byte ((y - 1) * 80 + (x - 1)) * 2: character, then attribute.
using Memory = std::array<std::uint8_t, CellCount * 2>;
const Memory& Bytes();

// Byte offset of cell (x, y); runs of cells continue on the next row.
constexpr int CellOffset(int x, int y) { return ((y - 1) * Columns + (x - 1)) * 2; }

// Cell access by byte offset of the cell; offsets outside the screen are ignored or read as 0,
// so a run past the last cell never writes beyond video memory.
void StoreCell(int offset, std::uint8_t ch, std::uint8_t attr);
void StoreChar(int offset, std::uint8_t ch);
void StoreAttr(int offset, std::uint8_t attr);
std::uint8_t CharAt(int x, int y);
std::uint8_t AttrAt(int x, int y);

// The hardware cursor, 1-based, and its shape: high byte start line, low byte end line.
// A start line above the end line, or bit 13 set, hides it.
constexpr std::uint16_t NormalCursorShape = 0x0607;
void PlaceCursor(int x, int y);
int CursorColumn();
int CursorRow();
std::uint16_t CursorShape();
void SetCursorShape(std::uint16_t shape);
bool CursorVisible();

// Bit 7 of the attribute: blinking foreground (true) or bright background (false).
bool BlinkEnabled();
void SetBlinkEnabled(bool blink);

// The state at power-up: blank light grey on black, cursor at (1,1), normal shape, blinking.
void Reset();

}  // namespace video

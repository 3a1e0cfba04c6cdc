#include "common/windows.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#include "common/screen.h"
#include "platform/pccolours.h"
#include "platform/video.h"

namespace windows {
namespace {

constexpr int ShadowColour = pccolour::DarkGrey;
constexpr char ShadowChar = '\xDB';

// What a window covered when it opened. Windows are never taken off the stack.
struct WindowRecord {
  std::vector<std::uint8_t> savedCells;  // character and attribute, row after row
  int x1, y1, x2, y2;
};

// A copy of the whole screen, cell for cell.
using SlotRecord = video::Memory;

std::array<std::unique_ptr<WindowRecord>, StackSize> stack;
int stackCount = 0;
std::array<std::unique_ptr<SlotRecord>, SlotCount> slots;

// Copies count cells from (x, y) on, continuing on the next row past column 80.
void CopyCellsFromScreen(int x, int y, int count, std::vector<std::uint8_t>& into) {
  const auto& memory = video::Bytes();
  for (int offset = video::CellOffset(x, y), i = 0; i < count; ++i, offset += 2) {
    const bool inScreen = offset >= 0 && offset + 1 < static_cast<int>(memory.size());
    into.push_back(inScreen ? memory[offset] : 0);
    into.push_back(inScreen ? memory[offset + 1] : 0);
  }
}

bool IsShadowStyle(int style) { return style >= 5 && style <= 9; }

// Keeps the cells the window will cover. A full stack or a refused allocation keeps
// nothing; the window is drawn all the same.
void Push(int x1, int y1, int x2, int y2, int style) {
  if (stackCount == StackSize) return;
  auto record = std::unique_ptr<WindowRecord>(new (std::nothrow) WindowRecord{});
  if (!record) return;
  if (IsShadowStyle(style) && x1 > 1) {
    --x1;  // the solid shadow's column and row are covered too
    ++y2;
  }
  *record = WindowRecord{{}, x1, y1, x2, y2};
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  try {
    if (width > 0 && height > 0) record->savedCells.reserve(static_cast<std::size_t>(width * height * 2));
    for (int r = y1; r <= y2; ++r) CopyCellsFromScreen(x1, r, width, record->savedCells);
  } catch (const std::bad_alloc&) {
    record->savedCells.clear();  // counted, but without saved cells
  }
  stack[stackCount++] = std::move(record);
}

void DrawSolidShadow(int x1, int y1, int x2, int y2) {
  for (int r = y1 + 1; r <= y2 + 1; ++r) {
    screen::PutColouredText(x1 - 1, r, ShadowColour, 0, std::string(1, ShadowChar));
  }
  screen::PutColouredText(x1, y2 + 1, ShadowColour, 0, screen::RepeatChar(x2 - x1 - 1, ShadowChar));
}

using PanelDrawer = void (*)(int, int, int, int, int, int, int);

void Open(int x1, int y1, int x2, int y2, int fg, int bg, int style, PanelDrawer drawPanel) {
  Push(x1, y1, x2, y2, style);
  const bool shadowed = IsShadowStyle(style) && x1 > 1;
  drawPanel(x1, y1, x2, y2, fg, bg, IsShadowStyle(style) ? style - 5 : style);
  if (shadowed) DrawSolidShadow(x1, y1, x2, y2);
}

bool ValidSlot(int slot) { return slot >= 1 && slot <= SlotCount; }

}  // namespace

void Start() {
  for (auto& record : stack) record.reset();
  stackCount = 0;
  for (auto& record : slots) record.reset();
}

void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  Open(x1, y1, x2, y2, fg, bg, style, screen::DrawPanel);
}

void OpenGrowingWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  Open(x1, y1, x2, y2, fg, bg, style, screen::GrowPanel);
}

void FillArea(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t ch) {
  screen::PaintArea(x1, y1, x2, y2, fg, bg);
  const std::string row = screen::RepeatChar(x2 - x1 + 1, static_cast<char>(ch));
  for (int r = y1; r <= y2; ++r) screen::PutChars(x1, r, row);
}

void SaveScreen(int slot) {
  if (!ValidSlot(slot)) return;
  auto& record = slots[slot - 1];
  if (!record) {
    record.reset(new (std::nothrow) SlotRecord{});
    if (!record) return;
  }
  *record = video::Bytes();
}

void RestoreArea(int slot, int x1, int y1, int x2, int y2, int x, int y) {
  if (!ValidSlot(slot) || !slots[slot - 1]) return;
  const video::Memory& snapshot = *slots[slot - 1];
  const int count = (x2 - x1 + 1) & 0xFF;
  for (int r = y1; r <= y2; ++r) {
    int from = video::CellOffset(x1, r);
    int to = video::CellOffset(x, y + (r - y1));
    for (int i = 0; i < count; ++i, from += 2, to += 2) {
      if (from < 0 || from + 1 >= static_cast<int>(snapshot.size())) continue;
      video::StoreCell(to, snapshot[from], snapshot[from + 1]);
    }
  }
}

void FreeScreen(int slot) {
  if (ValidSlot(slot)) slots[slot - 1].reset();
}

}  // namespace windows

// Pop-up windows: the stack of what each window covered, and the saved-screen slots from
// which a rectangle is copied back to make a pop-up disappear.
#pragma once

#include <cstdint>

namespace windows {

constexpr int StackSize = 10;
constexpr int SlotCount = 10;

// Empties the window stack and the saved-screen slots.
void Start();

// Styles 5-9 mean style - 5 with a solid shadow left of and below the window.
void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void OpenGrowingWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void FillArea(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t ch);

void SaveScreen(int slot);
void RestoreArea(int slot, int x1, int y1, int x2, int y2, int x, int y);
void FreeScreen(int slot);

}  // namespace windows

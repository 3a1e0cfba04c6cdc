// Direct cell writes into video memory: the attribute byte, text and attribute runs,
// frames, blanked and re-coloured rectangles, and the unfolding panel animation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

// Runs once at program start. There is one screen, the terminal's, and no snow to wait
// for; colour or monochrome is the terminal device's choice when it first shows the screen.
void DetectDisplay();

// ((bg * 16) OR fg) AND FFh: a background of 8 or more sets bit 7.
std::uint8_t ColourByte(int fg, int bg);

// Runs of cells from (x, y); a run past column 80 goes on at column 1 of the next row.
void PutText(int x, int y, std::uint8_t attr, std::string_view text);
void PutColouredText(int x, int y, int fg, int bg, std::string_view text);  // at most 80 characters
void PutChars(int x, int y, std::string_view text);                           // attributes stay
void PaintCells(int x, int y, std::uint8_t attr, int count);                  // characters stay

// Empty for count 0, one ch for a count above 80, else count copies of ch (count mod 256).
std::string RepeatChar(int count, char ch);

// Frame styles: 0 blank, 1 single, 2 double, 3 double sides, 4 double top and bottom;
// any other value draws every frame cell with its low byte.
constexpr int BlankFrame = 0;
constexpr int SingleFrame = 1;
constexpr int DoubleFrame = 2;
constexpr int DoubleSidesFrame = 3;
constexpr int DoubleTopFrame = 4;
void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void BlankArea(int x1, int y1, int x2, int y2, int fg, int bg);  // x2 above 80 counts as 80
void DrawPanel(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void PaintArea(int x1, int y1, int x2, int y2, int fg, int bg);

// The panel unfolds from its centre, one frame per short pause, then is drawn whole.
void GrowPanel(int x1, int y1, int x2, int y2, int fg, int bg, int style);

}  // namespace screen

// Screen utilities the programs share: labels and centred text, the cursor and blink
// switches, row painting, lines and re-colouring, shadowed windows, and the padding, key,
// date, beep and printer helpers. (The forms values are stored in are storedtext.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scrutil {

// Label writer: attribute (fg + 16 * bg) mod 256; no cut, cursor not moved.
void ShowText(int x, int y, int fg, int bg, std::string_view text);
std::uint8_t ReadScreenChar(int x, int y);
// Centred on the row through cursor text output, in fg on bg; the cursor stays after it.
void CentreText(int row, int fg, int bg, std::string_view text);
// Forgets the cursor shape a HideCursor kept.
void Start();
void HideCursor();
void RestoreCursor();
void BlinkOn();
void BlinkOff();
// Blanks the whole row in background bg; the cursor stays where it was.
void PaintRow(int row, int bg);

std::string RepeatChar(int count, char ch);  // as screen::RepeatChar, up to 255 characters
void DrawHLine(int x1, int x2, int y, int fg, int bg, int style);
void DrawVLine(int x, int y1, int y2, int fg, int bg, int style);
// Writes the characters of the rectangle again with its top left at (dx, dy) in fg on bg.
void RepaintArea(int x1, int y1, int x2, int y2, int fg, int bg, int dx, int dy);
// Writes text from a file at the cursor in the cursor attribute, as cursor text output does,
// except that the codes it would act on (bell, backspace, line feed, carriage return) go
// into their cells as characters: a damaged record never moves the cursor or rings.
void WriteShown(std::string_view text);

void OpenShadowedWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void OpenGrowingShadowedWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);

// An extended key comes back in one read as scan code + 128 (mod 256).
int ReadKeyFolded();
std::string PadText(std::string_view text, int width, char ch);
// "Wednesday, Sep 30, 1992" at the cursor position (x, y), x at most 57.
void ShowDate(int x, int y);
void ErrorBeep();

// The printer status tests, each on a fresh status. There is one printer, number 0; any
// other number has none and is never ready.
bool PrinterReady(int port);
bool PaperOut(int port);
// Prints the text, as many backspaces and as many underscores, so an impact printer
// underlines it; returns the character the caller prints next: a blank after a backspace
// already printed, or for an empty text a backspace after a blank already printed.
char PrintUnderlined(std::string_view text);

}  // namespace scrutil

// Screen utilities the programs share: labels and centred text, the cursor and blink
// switches, row painting, lines and re-colouring, shadowed windows, and the text, key,
// date, beep and printer helpers.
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

// The letters of code page 437 beyond A-Z that names hold (Ç ü é ... Ñ, and ß): what an
// import can store, so what a user must be able to type.
inline constexpr std::string_view CodePageLetters =
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96\x97"
    "\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xE1";

// Text utilities: ASCII letters only change case.
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
// Every word (words end at blanks) lower-cased, its first letter a capital. A word that
// begins with a letter of code page 437 beyond A-Z keeps it as its capital, in the capital
// form the code page has (ö becomes Ö, á stays á), and the code page's capitals after it
// become small: "ÖZTÜRK" and "öztürk" both give "Öztürk".
std::string CapitaliseWords(std::string_view text);
// The forms the entry screens store a typed value in.
enum class StoredForm { AsTyped, CapitalisedWords, Capitals };
std::string InStoredForm(std::string_view text, StoredForm form);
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

// The sixteen colours of the PC text screen. An attribute byte holds a foreground in bits
// 0-3, a background in bits 4-6 and blink or bright background in bit 7.
#pragma once

namespace pccolour {

constexpr int Black = 0;
constexpr int Blue = 1;
constexpr int Green = 2;
constexpr int Cyan = 3;
constexpr int Red = 4;
constexpr int Magenta = 5;
constexpr int Brown = 6;
constexpr int LightGrey = 7;
constexpr int DarkGrey = 8;
constexpr int LightBlue = 9;
constexpr int LightGreen = 10;
constexpr int LightCyan = 11;
constexpr int LightRed = 12;
constexpr int LightMagenta = 13;
constexpr int Yellow = 14;
constexpr int White = 15;

// A text colour above 15 sets the blink bit: yellow that blinks while the display blinks.
constexpr int BlinkingYellow = 128 + Yellow;

}  // namespace pccolour

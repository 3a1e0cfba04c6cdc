// The sixteen colours of the PC text screen. An attribute byte holds a foreground in bits
// 0-3, a background in bits 4-6 and blink or bright background in bit 7.
#pragma once

#include <array>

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

// 0xRRGGBB of colour 0-15 as the PC's colour display shows it.
constexpr int Rgb(int colour) {
  constexpr std::array<int, 16> Palette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return Palette[colour & 0x0F];
}

}  // namespace pccolour

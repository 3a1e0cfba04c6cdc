// The PC attribute byte on a terminal: which colour mode to use, the terminal colour of
// each PC colour, and how a cell looks in each mode.
#pragma once

#include <cstdint>

namespace palette {

// Ordered from least to most capable.
enum class Mode { Mono, Eight, Sixteen, Indexed256, Direct };

// The mode for a terminal that has `terminalColours` colours (0 when it has none), given
// the PHONEBOOK_COLOURS setting (auto, direct, 256, 16 or mono) and NO_COLOR (either may be
// null). An explicit setting wins over NO_COLOR but never asks for more than the terminal has.
Mode Choose(const char* setting, const char* noColour, int terminalColours);

// 0xRRGGBB of PC colour 0-15.
int PcRgb(int pcColour);
// The nearest entry of the fixed part (16-255) of the xterm 256-colour palette.
int NearestXterm256(int pcColour);
// The same colour in ANSI order (red 1, blue 4; bright ones + 8).
int AnsiIndex(int pcColour);
// The colour number to give the terminal in a colour mode.
int TerminalColour(int pcColour, Mode mode);

// How a cell looks: terminal colours (-1, the terminal's own, in Mono) and the attributes to add.
struct Look {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;

  bool operator==(const Look&) const = default;
};

// Bit 7 of the attribute blinks when blinkEnabled, else it brightens the background.
// Without colours, what the colours tell apart stays told apart (see MonoLook in the source).
// A blank cell (`blank`) has no text whose colour would show.
Look LookFor(std::uint8_t attr, bool blinkEnabled, Mode mode, bool blank = false);

}  // namespace palette

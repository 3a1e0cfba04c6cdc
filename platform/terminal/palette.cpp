#include "platform/terminal/palette.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/pccolours.h"

namespace palette {
namespace {

constexpr std::array<int, 8> AnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> CubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int FirstCubeEntry = 16;
constexpr int FirstGreyEntry = 232;

int Red(int rgb) { return (rgb >> 16) & 0xFF; }
int Green(int rgb) { return (rgb >> 8) & 0xFF; }
int Blue(int rgb) { return rgb & 0xFF; }
int Rgb(int red, int green, int blue) { return (red << 16) | (green << 8) | blue; }

int Xterm256Rgb(int entry) {
  if (entry >= FirstGreyEntry) {
    const int level = 8 + 10 * (entry - FirstGreyEntry);
    return Rgb(level, level, level);
  }
  const int cube = entry - FirstCubeEntry;
  return Rgb(CubeLevels[cube / 36], CubeLevels[(cube / 6) % 6], CubeLevels[cube % 6]);
}

int DistanceSquared(int a, int b) {
  const int red = Red(a) - Red(b);
  const int green = Green(a) - Green(b);
  const int blue = Blue(a) - Blue(b);
  return red * red + green * green + blue * blue;
}

int SearchNearestXterm256(int wanted) {
  int nearest = FirstCubeEntry;
  for (int entry = FirstCubeEntry; entry < 256; ++entry) {
    if (DistanceSquared(Xterm256Rgb(entry), wanted) < DistanceSquared(Xterm256Rgb(nearest), wanted)) nearest = entry;
  }
  return nearest;
}

Mode Capability(int terminalColours) {
  if (terminalColours >= (1 << 24)) return Mode::Direct;
  if (terminalColours >= 256) return Mode::Indexed256;
  if (terminalColours >= 16) return Mode::Sixteen;
  if (terminalColours >= 8) return Mode::Eight;
  return Mode::Mono;
}

// None for auto, and for a value this program does not know.
std::optional<Mode> RequestedMode(std::string_view setting) {
  if (setting == "direct") return Mode::Direct;
  if (setting == "256") return Mode::Indexed256;
  if (setting == "16") return Mode::Sixteen;
  if (setting == "mono") return Mode::Mono;
  return std::nullopt;
}

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// Without colours, what colour tells apart on the screens must stay told apart and no text
// may vanish; the monochrome adapter's own mapping (black on yellow as plain text, dark grey
// on black not at all) fails both. So the ground tells most: the light ones of the eight
// grounds (green, cyan, brown, light grey: windows, cards, bars, highlighted items) are
// reverse video, the dark ones and the bright ones (a field being typed into) plain. Text in
// its own ground colour (an empty field) is underlined, and so is blue on black, as on that
// adapter; bright text is bold, dark grey text dim; bit 7 blinks when blinking is on. Yellow
// text, the screens' mark for what to look at (the browse list's current record among white
// ones, the keys in a help window), is underlined too, as bold alone cannot tell it from
// white; blanks in yellow are not, as their colour never shows.
Look MonoLook(std::uint8_t attr, bool blinkEnabled, bool blank) {
  constexpr int LightGrounds = (1 << 2) | (1 << 3) | (1 << 6) | (1 << 7);
  constexpr int DarkGrey = 8;
  const int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  const bool bit7 = (attr & 0x80) != 0;
  if (bit7 && !blinkEnabled) background += 8;
  Look look;
  look.reverse = background < 8 && (LightGrounds & (1 << background)) != 0;
  look.underline = foreground == background || ((foreground & 0x07) == 1 && background == 0) ||
                   (foreground == pccolour::Yellow && !blank);
  look.bold = foreground > DarkGrey;
  look.dim = foreground == DarkGrey;
  look.blink = blinkEnabled && bit7;
  return look;
}

}  // namespace

Mode Choose(const char* setting, const char* noColour, int terminalColours) {
  const Mode capability = Capability(terminalColours);
  const std::optional<Mode> requested = RequestedMode(setting == nullptr ? "" : setting);
  if (!requested) return IsSet(noColour) ? Mode::Mono : capability;
  return *requested < capability ? *requested : capability;
}

int PcRgb(int pcColour) { return pccolour::Rgb(pcColour); }

int NearestXterm256(int pcColour) {
  // Worked out once: the search runs for every cell of the first screen otherwise.
  static const std::array<int, 16> nearest = [] {
    std::array<int, 16> entries{};
    for (int colour = 0; colour < 16; ++colour) entries[colour] = SearchNearestXterm256(PcRgb(colour));
    return entries;
  }();
  return nearest[pcColour & 0x0F];
}

int AnsiIndex(int pcColour) { return AnsiOfPc[pcColour & 0x07] + (pcColour & 0x08); }

int TerminalColour(int pcColour, Mode mode) {
  switch (mode) {
    case Mode::Direct: return PcRgb(pcColour);
    case Mode::Indexed256: return NearestXterm256(pcColour);
    case Mode::Sixteen: return AnsiIndex(pcColour);
    case Mode::Eight: return AnsiIndex(pcColour & 0x07);
    case Mode::Mono: break;
  }
  return -1;
}

Look LookFor(std::uint8_t attr, bool blinkEnabled, Mode mode, bool blank) {
  if (mode == Mode::Mono) return MonoLook(attr, blinkEnabled, blank);
  const int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  const bool bit7 = (attr & 0x80) != 0;
  if (bit7 && !blinkEnabled) background += 8;
  Look look;
  look.foreground = TerminalColour(foreground, mode);
  look.background = TerminalColour(background, mode);
  look.bold = mode == Mode::Eight && foreground >= 8;
  look.blink = bit7 && blinkEnabled;
  return look;
}

}  // namespace palette

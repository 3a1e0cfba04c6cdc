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

Look MonoLook(std::uint8_t attr, bool blinkEnabled) {
  const int foreground = attr & 0x07;
  const int background = (attr >> 4) & 0x07;
  Look look;
  if (foreground == 0 && background == 0) {
    look.blank = true;
    return look;
  }
  look.reverse = foreground == 0 && background == 7;
  look.underline = foreground == 1 && background == 0;
  look.bold = (attr & 0x08) != 0;
  look.blink = blinkEnabled && (attr & 0x80) != 0;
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
  const int wanted = PcRgb(pcColour);
  int nearest = FirstCubeEntry;
  for (int entry = FirstCubeEntry; entry < 256; ++entry) {
    if (DistanceSquared(Xterm256Rgb(entry), wanted) < DistanceSquared(Xterm256Rgb(nearest), wanted)) nearest = entry;
  }
  return nearest;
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

Look LookFor(std::uint8_t attr, bool blinkEnabled, Mode mode) {
  if (mode == Mode::Mono) return MonoLook(attr, blinkEnabled);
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

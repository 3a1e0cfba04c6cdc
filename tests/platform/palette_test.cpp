#include "platform/terminal/palette.h"

#include <gtest/gtest.h>

namespace {

using palette::Look;
using palette::Mode;

TEST(Palette, PcPaletteIsExact) {
  const int expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(palette::PcRgb(colour), expected[colour]) << colour;
}

TEST(Palette, Xterm256UsesTheNearestFixedEntry) {
  // Worked out by hand from the 6 x 6 x 6 cube (0, 95, 135, 175, 215, 255) and the grey ramp
  // (8 + 10 n): brown's 55h green is nearest 95, light grey's AAh nearest grey 168.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(palette::NearestXterm256(colour), expected[colour]) << colour;
}

TEST(Palette, AnsiOrderSwapsRedAndBlue) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(palette::AnsiIndex(colour), expected[colour]) << colour;
}

TEST(Palette, TerminalColourPerMode) {
  struct Case {
    int pc;
    Mode mode;
    int terminal;
  };
  const Case cases[] = {
      {1, Mode::Direct, 0x0000AA},   {14, Mode::Direct, 0xFFFF55}, {1, Mode::Indexed256, 19},
      {14, Mode::Indexed256, 227},   {1, Mode::Sixteen, 4},        {12, Mode::Sixteen, 9},
      {1, Mode::Eight, 4},           {12, Mode::Eight, 1},         {4, Mode::Mono, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(palette::TerminalColour(c.pc, c.mode), c.terminal) << c.pc;
}

TEST(Palette, ModeFollowsTheTerminalUnlessChosen) {
  struct Case {
    const char* setting;
    const char* noColour;
    int terminalColours;
    Mode mode;
  };
  const Case cases[] = {
      {nullptr, nullptr, 1 << 24, Mode::Direct},  {nullptr, nullptr, 256, Mode::Indexed256},
      {nullptr, nullptr, 88, Mode::Sixteen},      {nullptr, nullptr, 16, Mode::Sixteen},
      {nullptr, nullptr, 8, Mode::Eight},         {nullptr, nullptr, 0, Mode::Mono},
      {nullptr, nullptr, -1, Mode::Mono},         {"auto", nullptr, 256, Mode::Indexed256},
      {"", nullptr, 256, Mode::Indexed256},       {"rainbow", nullptr, 256, Mode::Indexed256},
      {nullptr, "1", 256, Mode::Mono},            {nullptr, "", 256, Mode::Indexed256},
      {"auto", "yes", 1 << 24, Mode::Mono},       {"mono", nullptr, 1 << 24, Mode::Mono},
      {"16", nullptr, 1 << 24, Mode::Sixteen},    {"256", "1", 1 << 24, Mode::Indexed256},
      {"direct", "1", 1 << 24, Mode::Direct},     {"direct", nullptr, 256, Mode::Indexed256},
      {"256", nullptr, 8, Mode::Eight},           {"16", nullptr, 0, Mode::Mono},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palette::Choose(c.setting, c.noColour, c.terminalColours), c.mode)
        << (c.setting ? c.setting : "(unset)") << " / " << (c.noColour ? c.noColour : "(unset)") << " / "
        << c.terminalColours;
  }
}

Look Colour(int foreground, int background, bool bold = false, bool blink = false) {
  Look look;
  look.foreground = foreground;
  look.background = background;
  look.bold = bold;
  look.blink = blink;
  return look;
}

struct Mono {
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;

  operator Look() const {
    Look look;
    look.bold = bold;
    look.dim = dim;
    look.blink = blink;
    look.underline = underline;
    look.reverse = reverse;
    return look;
  }
};

struct LookCase {
  int attr;
  bool blinkEnabled;
  Mode mode;
  Look look;
};

TEST(Palette, CellsLookAsOnTheirDisplay) {
  const LookCase cases[] = {
      // Colour: bit 7 blinks, or brightens the background when blink is off.
      {0x1F, true, Mode::Indexed256, Colour(231, 19)},
      {0x4E, true, Mode::Indexed256, Colour(227, 124)},
      {0x9E, true, Mode::Indexed256, Colour(227, 19, false, true)},
      {0x9E, false, Mode::Indexed256, Colour(227, 63)},
      {0x1F, true, Mode::Direct, Colour(0xFFFFFF, 0x0000AA)},
      {0xC0, false, Mode::Direct, Colour(0x000000, 0xFF5555)},
      {0x1F, true, Mode::Sixteen, Colour(15, 4)},
      {0xC1, false, Mode::Sixteen, Colour(4, 9)},
      // Eight colours: bright foregrounds are bold, bright backgrounds stay dark.
      {0x1F, true, Mode::Eight, Colour(7, 4, true)},
      {0x08, true, Mode::Eight, Colour(0, 0, true)},
      {0xC1, false, Mode::Eight, Colour(4, 1)},
      // Monochrome: the ground tells most, no text is hidden.
      {0x07, true, Mode::Mono, Mono{}},
      {0x01, true, Mode::Mono, Mono{.underline = true}},
      {0x09, true, Mode::Mono, Mono{.bold = true, .underline = true}},
      {0x0F, true, Mode::Mono, Mono{.bold = true}},
      {0x1F, true, Mode::Mono, Mono{.bold = true}},
      {0x4E, true, Mode::Mono, Mono{.bold = true, .underline = true}},
      {0x70, true, Mode::Mono, Mono{.reverse = true}},
      {0xF0, true, Mode::Mono, Mono{.blink = true, .reverse = true}},
      {0x87, true, Mode::Mono, Mono{.blink = true}},
      {0x87, false, Mode::Mono, Mono{}},
      {0x33, true, Mode::Mono, Mono{.underline = true, .reverse = true}},
      // Text under a shadow stays readable.
      {0x08, true, Mode::Mono, Mono{.dim = true}},
      // The insert form: the window, an empty field, the field being typed into.
      {0x3F, false, Mode::Mono, Mono{.bold = true, .reverse = true}},
      {0x00, false, Mode::Mono, Mono{.underline = true}},
      {0xE0, false, Mode::Mono, Mono{}},
      // The edit screen: the field being edited on the card, a choice and the highlighted one.
      {0x4F, true, Mode::Mono, Mono{.bold = true}},
      {0x17, true, Mode::Mono, Mono{}},
      {0x3E, true, Mode::Mono, Mono{.bold = true, .underline = true, .reverse = true}},
      // The browse list: the current record in yellow among white ones on the list's ground.
      {0x1F, true, Mode::Mono, Mono{.bold = true}},
      {0x1E, true, Mode::Mono, Mono{.bold = true, .underline = true}},
      {0x3E, false, Mode::Mono, Mono{.bold = true, .underline = true, .reverse = true}},
  };
  // A blank takes no mark of its text's colour: yellow blanks are not underlined.
  EXPECT_EQ(palette::LookFor(0x1E, true, Mode::Mono, true), Look(Mono{.bold = true}));
  EXPECT_EQ(palette::LookFor(0x7E, true, Mode::Mono, true), Look(Mono{.bold = true, .reverse = true}));
  EXPECT_EQ(palette::LookFor(0x00, true, Mode::Mono, true), Look(Mono{.underline = true}));
  for (const LookCase& c : cases) {
    EXPECT_EQ(palette::LookFor(static_cast<std::uint8_t>(c.attr), c.blinkEnabled, c.mode), c.look)
        << std::hex << c.attr << (c.blinkEnabled ? " blink" : " bright") << " mode " << static_cast<int>(c.mode);
  }
}

}  // namespace

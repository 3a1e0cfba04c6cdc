// Attribute bytes on the terminal: colours in each colour mode, monochrome attributes, and
// the blink bit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tmux/termcheck_session.h"

namespace {

using termcheck::Session;
using tmux::Cell;

using Environment = std::vector<std::pair<std::string, std::string>>;

// The options' environment gets exactly the given pairs; an empty list leaves the options as
// constructed.
tmux::SessionOptions WithEnvironment(const Environment& environment) {
  tmux::SessionOptions options;
  for (const auto& [name, value] : environment) options.environment[name] = value;
  return options;
}

// Colours are the parameter strings the cells carry, such as "38;5;231" for a 256-colour
// foreground; attributes not set here keep the Cell's defaults.
Cell Look(std::string character, std::string foreground, std::string background, bool bold = false,
          bool blink = false) {
  Cell cell;
  cell.character = std::move(character);
  cell.foreground = std::move(foreground);
  cell.background = std::move(background);
  cell.bold = bold;
  cell.blink = blink;
  return cell;
}

// Monochrome cells keep the default colours "39" and "49" and differ only in their attributes.
Cell MonoLook(std::string character, bool bold, bool blink, bool underline, bool reverse) {
  Cell cell = Look(std::move(character), "39", "49", bold, blink);
  cell.underline = underline;
  cell.reverse = reverse;
  return cell;
}

// The cell where `text` starts on row y (an ASCII row).
Cell CellOfText(const tmux::TmuxSession& tmux, int y, const std::string& text) {
  // The text's byte offset is used as a cell index, which matches only while every character
  // before it is one byte; Row takes y as given while Cells counts from zero, hence y - 1. Missing
  // text gives npos, and an empty Cell comes back so the check fails instead of throwing.
  const std::size_t column = tmux.Row(y).find(text);
  const std::vector<Cell> row = tmux.Cells().at(y - 1);
  return column < row.size() ? row[column] : Cell{};
}

// True only if every cell on the screen, blanks included, has both default colours.
bool AllInDefaultColours(const std::vector<std::vector<Cell>>& cells) {
  for (const std::vector<Cell>& row : cells) {
    for (const Cell& cell : row) {
      if (cell.foreground != "39" || cell.background != "49") return false;
    }
  }
  return true;
}

struct ColourCase {
  std::string name;
  Environment environment;
  std::vector<std::pair<std::string, Cell>> samples;  // the sample's text, its first cell
  // Whether the whole screen is expected in default colours, as AllInDefaultColours checks.
  bool colourless;
};

void PrintTo(const ColourCase& value, std::ostream* out) { *out << value.name; }

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, ShowTheSamplesInTheColoursOfTheMode) {
  Session session(WithEnvironment(GetParam().environment));
  ASSERT_TRUE(session.Started());
  for (const auto& [text, look] : GetParam().samples) {
    EXPECT_EQ(CellOfText(session.Tmux(), termcheck::SamplesRow, text), look) << text;
  }
  // Colour modes must use some non-default colour somewhere on the screen; monochrome modes must
  // use none.
  EXPECT_EQ(AllInDefaultColours(session.Tmux().Cells()), GetParam().colourless);
}

// The last two cases test precedence: PHONEBOOK_COLOURS wins over NO_COLOR, and "direct" under
// TERM=screen gives the same eight-colour look with bold as screen alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, TerminalColours,
    ::testing::Values(
        ColourCase{"Xterm256Nearest",
                   {},
                   {{"white on blue", Look("w", "38;5;231", "48;5;19")},
                    {"yellow on red", Look("y", "38;5;227", "48;5;124")},
                    {"blinking yellow", Look("b", "38;5;227", "48;5;16", false, true)},
                    {"reverse", Look("r", "38;5;16", "48;5;248")}},
                   false},
        ColourCase{"SixteenInAnsiOrder",
                   {{"PHONEBOOK_COLOURS", "16"}},
                   {{"white on blue", Look("w", "97", "44")},
                    {"yellow on red", Look("y", "93", "41")},
                    {"underlined", Look("u", "34", "40")}},
                   false},
        ColourCase{"EightWithBoldForBright",
                   {{"TERM", "screen"}},
                   {{"white on blue", Look("w", "37", "44", true)},
                    {"yellow on red", Look("y", "33", "41", true)},
                    {"reverse", Look("r", "30", "47")}},
                   false},
        ColourCase{"MonochromeWhenNoColourIsSet",
                   {{"NO_COLOR", "1"}},
                   {{"underlined", MonoLook("u", false, false, true, false)},
                    {"reverse", MonoLook("r", false, false, false, true)},
                    {"intense", MonoLook("i", true, false, false, false)},
                    {"blinking yellow", MonoLook("b", true, true, true, false)}},
                   true},
        ColourCase{"MonochromeChosen",
                   {{"PHONEBOOK_COLOURS", "mono"}},
                   {{"underlined", MonoLook("u", false, false, true, false)},
                    {"reverse", MonoLook("r", false, false, false, true)}},
                   true},
        ColourCase{"ChoiceWinsOverNoColour",
                   {{"NO_COLOR", "1"}, {"PHONEBOOK_COLOURS", "256"}},
                   {{"white on blue", Look("w", "38;5;231", "48;5;19")}},
                   false},
        ColourCase{"ChoiceLimitedToTheTerminal",
                   {{"TERM", "screen"}, {"PHONEBOOK_COLOURS", "direct"}},
                   {{"white on blue", Look("w", "37", "44", true)}},
                   false}),
    [](const auto& instance) { return instance.param.name; });

// Each press of b toggles blinking. The first turns the sample's background from 48;5;16
// (NearestXterm[0]) to 48;5;240 (NearestXterm[8]), so background 0 is shown as colour 8 instead of
// blinking; the second press brings back the first look.
TEST(TerminalColourSwitch, BlinkSwitchedOffBrightensTheBackground) {
  Session session;
  ASSERT_TRUE(session.Started());
  EXPECT_EQ(session.Press({"b"}), "98");
  EXPECT_EQ(CellOfText(session.Tmux(), termcheck::SamplesRow, "blinking yellow"), Look("b", "38;5;227", "48;5;240"));
  EXPECT_EQ(session.Press({"b"}), "98");
  EXPECT_EQ(CellOfText(session.Tmux(), termcheck::SamplesRow, "blinking yellow"),
            Look("b", "38;5;227", "48;5;16", false, true));
}

// Expected looks of every attribute byte, worked out independently of the program.
const int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Indexed by PC colour 0 to 15; each value is the expected 256-colour palette number.
const int NearestXterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// Indexed by PC colour; each entry is the "r;g;b" tail of a direct-colour parameter.
const char* const PcRgb[16] = {"0;0;0",    "0;0;170",    "0;170;0",    "0;170;170",   "170;0;0",   "170;0;170",
                               "170;85;0", "170;170;170", "85;85;85",  "85;85;255",   "85;255;85", "85;255;255",
                               "255;85;85", "255;85;255", "255;255;85", "255;255;255"};

// Attribute byte layout: bits 0-3 foreground (0-15), bits 4-6 background (0-7), bit 7 blink. For
// 0x9E (158): foreground 14, background 1, blinking.
int Foreground(int attr) { return attr & 0x0F; }
int Background(int attr) { return (attr >> 4) & 7; }
bool Blinks(int attr) { return (attr & 0x80) != 0; }

// The foreground's low three bits pick the colour through AnsiOfPc and bit 3 becomes bold. For
// 0x1E: foreground 14 gives 14 & 7 = 6 and AnsiOfPc[6] = 3, so "33" and bold; background 1 gives
// AnsiOfPc[1] = 4, so "44".
Cell EightColours(int attr) {
  return Look("x", "3" + std::to_string(AnsiOfPc[Foreground(attr) & 7]),
              "4" + std::to_string(AnsiOfPc[Background(attr)]), Foreground(attr) >= 8, Blinks(attr));
}

// Bright foregrounds use the 9x codes instead of bold: foreground 12 gives "9" + AnsiOfPc[4] =
// "91". Backgrounds have only three bits, so they stay 4x.
Cell SixteenColours(int attr) {
  return Look("x", (Foreground(attr) >= 8 ? "9" : "3") + std::to_string(AnsiOfPc[Foreground(attr) & 7]),
              "4" + std::to_string(AnsiOfPc[Background(attr)]), false, Blinks(attr));
}

// Foreground and background both go through NearestXterm; a background can reach only its first
// eight entries.
Cell Xterm256Colours(int attr) {
  return Look("x", "38;5;" + std::to_string(NearestXterm[Foreground(attr)]),
              "48;5;" + std::to_string(NearestXterm[Background(attr)]), false, Blinks(attr));
}

// Direct colour descriptions send colour numbers below 8 as palette colours, so black is
// the palette's.
Cell DirectColours(int attr) {
  // The description packs r;g;b as r*65536 + g*256 + b, and colour 0 is the only one here that
  // packs below 8, so it alone appears as "30"/"40"; colour 1, 0;0;170, packs to 170 and appears
  // as "38;2;0;0;170".
  return Look("x", Foreground(attr) == 0 ? "30" : std::string("38;2;") + PcRgb[Foreground(attr)],
              Background(attr) == 0 ? "40" : std::string("48;2;") + PcRgb[Background(attr)], false, Blinks(attr));
}

// Without colours the ground tells most: green, cyan, brown and light grey grounds are
// reverse; text in its own ground colour, blue on black, and yellow underlined; bright text
// bold, dark grey text dim. Every character is shown.
Cell Monochrome(int attr) {
  const int foreground = Foreground(attr);
  const int background = Background(attr);
  // Backgrounds 2, 3, 6 and 7 are the ones shown in reverse.
  const bool lightGround = background == 2 || background == 3 || background == 6 || background == 7;
  // Bold only for foregrounds 9 to 15. Underline when the foreground equals the background, for
  // foreground 1 or 9 on background 0, and for foreground 14. For 0x09, foreground 9 on 0 is bold
  // and underlined, not reverse; for 0x71, foreground 1 on 7 is reverse only.
  Cell cell = MonoLook("x", foreground > 8, Blinks(attr),
                       foreground == background || ((foreground & 7) == 1 && background == 0) || foreground == 14,
                       lightGround);
  // Foreground 8 is dim rather than bold, which is why the bold test above is foreground > 8.
  cell.dim = foreground == 8;
  return cell;
}

// A terminal description for direct colour that tmux understands: tmux-256color with colour
// numbers taken as RGB values.
const char* const DirectColourDescription =
    "phonebook-direct|tmux-256color with direct colour,\n"
    "\tcolors#0x1000000, pairs#0x10000, RGB,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/%{255}%&%d\\:%p1%{255}%&%d%;m,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/%{255}%&%d\\:%p1%{255}%&%d%;m,\n"
    "\tuse=tmux-256color,\n";

// expected maps an attribute byte to the look its table cell should have.
struct AttributeTableCase {
  std::string name;
  Environment environment;
  Cell (*expected)(int attr);
};

void PrintTo(const AttributeTableCase& value, std::ostream* out) { *out << value.name; }

class TerminalAttributeTable : public ::testing::TestWithParam<AttributeTableCase> {
 protected:
  // Each case compiles the direct-colour description into a directory named after the process id,
  // so test processes running at once do not share one; if tic fails, the case stops.
  void SetUp() override {
    terminfo_ = std::filesystem::temp_directory_path() / ("phonebook-terminfo-" + std::to_string(getpid()));
    std::filesystem::create_directories(terminfo_);
    std::ofstream(terminfo_ / "direct.src") << DirectColourDescription;
    const std::string compile = "tic -x -o '" + terminfo_.string() + "' '" + (terminfo_ / "direct.src").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0);
  }
  // Removes the compiled description after each case.
  void TearDown() override { std::filesystem::remove_all(terminfo_); }

  std::filesystem::path terminfo_;
};

// The table holds all 256 attributes at once, more than some terminals have colour pairs.
TEST_P(TerminalAttributeTable, ShowsEveryAttributeAsItsDisplayWould) {
  tmux::SessionOptions options = WithEnvironment(GetParam().environment);
  // TERMINFO points at the compiled directory, so the DirectColours case's TERM names a
  // description that exists.
  options.environment["TERMINFO"] = terminfo_.string();
  Session session(options);
  ASSERT_TRUE(session.Started());
  const std::vector<std::vector<Cell>> cells = session.Tmux().Cells();
  for (int attr = 0; attr < 256; ++attr) {
    // Row 14 + attr / 64 and column 9 + attr % 64 count from one, hence the - 1: attribute 200
    // lies at row 17, column 17, which is cells[16][16].
    const std::vector<Cell>& row = cells.at(termcheck::AttributeTableRow - 1 + attr / 64);
    const std::size_t column = termcheck::AttributeTableColumn - 1 + attr % 64;
    // A short row stops the case instead of indexing past its end.
    ASSERT_LT(column, row.size());
    EXPECT_EQ(row[column], GetParam().expected(attr)) << "attribute " << attr;
  }
}

// screen and linux share one expectation, and NO_COLOR alone selects Monochrome.
INSTANTIATE_TEST_SUITE_P(
    Modes, TerminalAttributeTable,
    ::testing::Values(AttributeTableCase{"EightColoursIn64Pairs", {{"TERM", "screen"}}, EightColours},
                      AttributeTableCase{"EightColoursOnTheLinuxConsole", {{"TERM", "linux"}}, EightColours},
                      AttributeTableCase{"SixteenColours", {{"PHONEBOOK_COLOURS", "16"}}, SixteenColours},
                      AttributeTableCase{"Xterm256Colours", {}, Xterm256Colours},
                      AttributeTableCase{"DirectColours", {{"TERM", "phonebook-direct"}}, DirectColours},
                      AttributeTableCase{"Monochrome", {{"NO_COLOR", "1"}}, Monochrome}),
    [](const auto& instance) { return instance.param.name; });

}  // namespace

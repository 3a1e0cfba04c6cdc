// What the terminal shows of video memory: glyphs, colours, the cursor, and the picture
// through resizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tmux/termcheck_session.h"

namespace {

using termcheck::Session;

std::string Repeat(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

const std::string DoubleTop = " ╔" + Repeat("═", 37) + "╗";
const std::string DoubleBottom = " ╚" + Repeat("═", 37) + "╝";

// The parameters of one SGR sequence's body ("1;38;5;231"), colours of the 256-colour
// palette kept whole: {"1", "38;5;231"}.
std::vector<std::string> SgrParameters(const std::string& body) {
  std::istringstream numbers(body);
  std::vector<std::string> fields;
  for (std::string field; std::getline(numbers, field, ';');) fields.push_back(field);
  std::vector<std::string> parameters;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const bool indexed = (fields[i] == "38" || fields[i] == "48") && i + 2 < fields.size();
    parameters.push_back(indexed ? fields[i] + ";" + fields[i + 1] + ";" + fields[i + 2] : fields[i]);
    if (indexed) i += 2;
  }
  return parameters;
}

// The SGR parameters of the escape sequences right before `text` in a row captured with
// attributes: those that set how the text looks.
std::set<std::string> AttributesBefore(const std::string& row, const std::string& text) {
  std::size_t start = row.find(text);
  if (start == std::string::npos) return {"text not found"};
  std::set<std::string> parameters;
  while (start > 0 && row[start - 1] == 'm') {
    const std::size_t escape = row.rfind("\x1b[", start - 1);
    if (escape == std::string::npos) break;
    for (const std::string& parameter : SgrParameters(row.substr(escape + 2, start - 1 - (escape + 2)))) {
      parameters.insert(parameter);
    }
    start = escape;
  }
  return parameters;
}

bool HasAll(const std::set<std::string>& actual, const std::set<std::string>& wanted) {
  for (const std::string& parameter : wanted) {
    if (!actual.contains(parameter)) return false;
  }
  return true;
}

bool IsColour(const std::string& parameter) {
  if (parameter.starts_with("38;") || parameter.starts_with("48;")) return true;
  const int number = std::atoi(parameter.c_str());
  const bool standard = (number >= 30 && number <= 37) || (number >= 40 && number <= 47);
  const bool bright = (number >= 90 && number <= 97) || (number >= 100 && number <= 107);
  return standard || bright;
}

// Whether a colour is set anywhere (going back to the default colours aside).
bool AnyColour(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    for (std::size_t at = row.find("\x1b["); at != std::string::npos; at = row.find("\x1b[", at + 1)) {
      const std::size_t end = row.find('m', at);
      for (const std::string& parameter : SgrParameters(row.substr(at + 2, end - at - 2))) {
        if (IsColour(parameter)) return true;
      }
    }
  }
  return false;
}

TEST(TerminalScreen, ShowsTheDoubleFrameAndTheSymbolsOfTheControlCodes) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  EXPECT_EQ(tmux.Row(termcheck::FrameTop + 1), " ║ termcheck                           ║");
  EXPECT_EQ(tmux.Row(termcheck::FrameBottom), DoubleBottom);
  EXPECT_EQ(tmux.Row(termcheck::SymbolsRow), " ║ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂    ║");
}

TEST(TerminalScreen, WithoutUnicodeShowsLineDrawingAndPlainCharacters) {
  tmux::SessionOptions options;
  options.environment["LC_ALL"] = "C";
  Session session(options);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  // tmux marks line-drawing characters with shift out / shift in.
  const std::vector<std::string> rows = tmux.ScreenWithAttributes();
  EXPECT_NE(rows.at(termcheck::FrameTop - 1).find("\x0el" + std::string(37, 'q') + "k"), std::string::npos);
  EXPECT_NE(rows.at(termcheck::FrameBottom - 1).find("\x0em" + std::string(37, 'q') + "j"), std::string::npos);
  EXPECT_EQ(tmux.Row(termcheck::SymbolsRow), " x oo****o#o#mfdd*><|!PS-|^v><L-^v^    x");
  for (const std::string& row : tmux.Screen()) {
    for (unsigned char ch : row) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "in row: " << row;
  }
}

struct ColourCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::pair<std::string, std::set<std::string>>> samples;  // sample text, SGR parameters
  bool colourless;
};

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, ShowTheSamplesInTheColoursOfTheMode) {
  tmux::SessionOptions options;
  for (const auto& [name, value] : GetParam().environment) options.environment[name] = value;
  Session session(options);
  ASSERT_TRUE(session.Started());
  const std::vector<std::string> rows = session.Tmux().ScreenWithAttributes();
  const std::string& samples = rows.at(termcheck::SamplesRow - 1);
  for (const auto& [text, parameters] : GetParam().samples) {
    const std::set<std::string> actual = AttributesBefore(samples, text);
    EXPECT_TRUE(HasAll(actual, parameters)) << text << " in: " << ::testing::PrintToString(actual);
  }
  EXPECT_EQ(AnyColour(rows), !GetParam().colourless);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TerminalColours,
    ::testing::Values(
        ColourCase{"Xterm256Nearest",
                   {},
                   {{"white on blue", {"38;5;231", "48;5;19"}},
                    {"yellow on red", {"38;5;227", "48;5;124"}},
                    {"blinking yellow", {"5", "38;5;227"}},
                    {"reverse", {"38;5;16", "48;5;248"}}},
                   false},
        ColourCase{"SixteenInAnsiOrder",
                   {{"PHONEBOOK_COLOURS", "16"}},
                   {{"white on blue", {"97", "44"}}, {"yellow on red", {"93", "41"}}, {"underlined", {"34"}}},
                   false},
        ColourCase{"EightWithBoldForBright",
                   {{"TERM", "screen"}},
                   {{"white on blue", {"1", "44"}}, {"yellow on red", {"1", "33", "41"}}, {"reverse", {"30", "47"}}},
                   false},
        ColourCase{"MonochromeWhenNoColourIsSet",
                   {{"NO_COLOR", "1"}},
                   {{"underlined", {"4"}}, {"reverse", {"7"}}, {"intense", {"1"}}, {"blinking yellow", {"1", "5"}}},
                   true},
        ColourCase{"MonochromeChosen",
                   {{"PHONEBOOK_COLOURS", "mono"}},
                   {{"underlined", {"4"}}, {"reverse", {"7"}}},
                   true},
        ColourCase{"ChoiceWinsOverNoColour",
                   {{"NO_COLOR", "1"}, {"PHONEBOOK_COLOURS", "256"}},
                   {{"white on blue", {"38;5;231", "48;5;19"}}},
                   false},
        ColourCase{"ChoiceLimitedToTheTerminal",
                   {{"TERM", "screen"}, {"PHONEBOOK_COLOURS", "direct"}},
                   {{"white on blue", {"1", "44"}}},
                   false}),
    [](const auto& instance) { return instance.param.name; });

// How a cell looks after the SGR sequences before it.
struct CellStyle {
  std::string foreground = "39";
  std::string background = "49";
  bool bold = false;
  bool blink = false;

  bool operator==(const CellStyle&) const = default;
};

void PrintTo(const CellStyle& style, std::ostream* out) {
  *out << style.foreground << "/" << style.background << (style.bold ? " bold" : "") << (style.blink ? " blink" : "");
}

bool InRange(const std::string& parameter, int first, int last) {
  const int number = std::atoi(parameter.c_str());
  return number >= first && number <= last && parameter.find(';') == std::string::npos;
}

void Apply(const std::string& parameter, CellStyle& style) {
  if (parameter.empty() || parameter == "0") style = {};
  if (parameter == "1") style.bold = true;
  if (parameter == "22") style.bold = false;
  if (parameter == "5") style.blink = true;
  if (parameter == "25") style.blink = false;
  if (parameter.starts_with("38;") || InRange(parameter, 30, 39) || InRange(parameter, 90, 97)) {
    style.foreground = parameter;
  }
  if (parameter.starts_with("48;") || InRange(parameter, 40, 49) || InRange(parameter, 100, 107)) {
    style.background = parameter;
  }
}

// The style of every cell of a capture with attributes; tmux carries the style over from
// one row to the next.
std::vector<std::vector<CellStyle>> CellStyles(const std::vector<std::string>& rows) {
  CellStyle style;
  std::vector<std::vector<CellStyle>> cells;
  for (const std::string& row : rows) {
    std::vector<CellStyle>& line = cells.emplace_back();
    for (std::size_t at = 0; at < row.size(); ++at) {
      if (row.compare(at, 2, "\x1b[") == 0) {
        const std::size_t end = row.find('m', at);
        for (const std::string& parameter : SgrParameters(row.substr(at + 2, end - at - 2))) Apply(parameter, style);
        at = end;
      } else if (static_cast<unsigned char>(row[at]) >= 0x20 && (row[at] & 0xC0) != 0x80) {
        line.push_back(style);  // one cell per character, not per UTF-8 byte
      }
    }
  }
  return cells;
}

const int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
const int NearestXterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

CellStyle EightColours(int attr) {
  return {"3" + std::to_string(AnsiOfPc[attr & 7]), "4" + std::to_string(AnsiOfPc[(attr >> 4) & 7]),
          (attr & 0x08) != 0, (attr & 0x80) != 0};
}

CellStyle SixteenColours(int attr) {
  return {((attr & 0x08) != 0 ? "9" : "3") + std::to_string(AnsiOfPc[attr & 7]),
          "4" + std::to_string(AnsiOfPc[(attr >> 4) & 7]), false, (attr & 0x80) != 0};
}

CellStyle Xterm256Colours(int attr) {
  return {"38;5;" + std::to_string(NearestXterm[attr & 0x0F]), "48;5;" + std::to_string(NearestXterm[(attr >> 4) & 7]),
          false, (attr & 0x80) != 0};
}

struct AttributeTableCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> environment;
  CellStyle (*expected)(int attr);
};

class TerminalAttributeTable : public ::testing::TestWithParam<AttributeTableCase> {};

// The table holds all 256 attributes at once, more than some terminals have colour pairs.
TEST_P(TerminalAttributeTable, ShowsEveryAttributeInItsColours) {
  tmux::SessionOptions options;
  for (const auto& [name, value] : GetParam().environment) options.environment[name] = value;
  Session session(options);
  ASSERT_TRUE(session.Started());
  const std::vector<std::vector<CellStyle>> cells = CellStyles(session.Tmux().ScreenWithAttributes());
  for (int attr = 0; attr < 256; ++attr) {
    const std::vector<CellStyle>& row = cells.at(termcheck::AttributeTableRow - 1 + attr / 64);
    const std::size_t column = termcheck::AttributeTableColumn - 1 + attr % 64;
    ASSERT_LT(column, row.size());
    EXPECT_EQ(row[column], GetParam().expected(attr)) << "attribute " << attr;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TerminalAttributeTable,
    ::testing::Values(AttributeTableCase{"EightColoursIn64Pairs", {{"TERM", "screen"}}, EightColours},
                      AttributeTableCase{"EightColoursOnTheLinuxConsole", {{"TERM", "linux"}}, EightColours},
                      AttributeTableCase{"SixteenColours", {{"PHONEBOOK_COLOURS", "16"}}, SixteenColours},
                      AttributeTableCase{"Xterm256Colours", {}, Xterm256Colours}),
    [](const auto& instance) { return instance.param.name; });

TEST(TerminalScreen, BlinkSwitchedOffBrightensTheBackground) {
  Session session;
  ASSERT_TRUE(session.Started());
  EXPECT_EQ(session.Press({"b"}), "98");
  const std::set<std::string> actual =
      AttributesBefore(session.Tmux().ScreenWithAttributes().at(termcheck::SamplesRow - 1), "blinking yellow");
  EXPECT_TRUE(HasAll(actual, {"38;5;227", "48;5;240"})) << ::testing::PrintToString(actual);
  EXPECT_FALSE(actual.contains("5"));
}

TEST(TerminalScreen, CursorFollowsVideoMemory) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  // After "key 0 codes: " on the status row.
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "13,19 1");
  EXPECT_EQ(session.Press({"c"}), "99");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "0");
  EXPECT_EQ(session.Press({"c"}), "99");
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "15,19 1");
}

TEST(TerminalScreen, TooSmallTerminalAsksToBeEnlargedAndDropsKeysMeanwhile) {
  tmux::SessionOptions options;
  options.columns = 70;
  options.rows = 20;
  Session session(options);
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForText("Please enlarge the terminal to 80 x 25"));
  EXPECT_TRUE(tmux.WaitForText("(it is now 70 x 20)"));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), "");
  tmux.SendKeys({"F1"});
  EXPECT_TRUE(tmux.WaitForText("(it is now 70 x 20)"));

  tmux.Resize(80, 25);
  ASSERT_TRUE(session.Started());
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  // F1 came while the request showed, so the first key the program reads is F2.
  EXPECT_EQ(session.Press({"F2"}), "0 60");
}

TEST(TerminalScreen, ShrinkingAndGrowingBackRedrawsThePicture) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  EXPECT_EQ(session.Press({"F3"}), "0 61");
  tmux.Resize(79, 25);
  ASSERT_TRUE(tmux.WaitForText("(it is now 79 x 25)"));
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("key 1 codes: 0 61"));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  EXPECT_EQ(tmux.Row(termcheck::SymbolsRow), " ║ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂    ║");
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "17,19 1");
}

TEST(TerminalScreen, LargerTerminalShowsTheScreenTopLeftAndTheRestBlank) {
  tmux::SessionOptions options;
  options.columns = 100;
  options.rows = 30;
  Session session(options);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  const std::vector<std::string> rows = tmux.Screen();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[termcheck::FrameTop - 1], DoubleTop);
  EXPECT_TRUE(rows[termcheck::SamplesRow - 1].ends_with("intense"));
  for (std::size_t y = 25; y < rows.size(); ++y) EXPECT_EQ(rows[y], "") << "row " << y + 1;
  tmux.Resize(90, 28);
  EXPECT_TRUE(tmux.WaitUntil([&] { return tmux.Screen().size() == 28u; }));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
}

}  // namespace

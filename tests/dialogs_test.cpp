/*
 * Tests the dialog boxes on a backdrop of dots in attribute 0x17, so a cell that any box changes
 * shows up. The Boxes fixture fills the whole screen before each test, and ConfirmBoxAt16 also
 * draws the confirmation box at row 16. The tests check frames, colours and shadows by cell, the
 * keys that answer a question, how far each read takes an extended key, where each box leaves the
 * cursor and text attribute, and that the busy window is on screen before the call returns.
 */
#include "common/dialogs.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/support/screentest.h"

namespace {

using support::Attr;
using support::Char;
using support::RowText;

// A backdrop of dots in 7 on 1, so that every cell a box touches shows.
constexpr std::uint8_t Backdrop = '.';
// FillArea gets foreground 7 and background 1, and 1 * 16 + 7 gives 0x17.
constexpr std::uint8_t BackdropAttr = 0x17;

class Boxes : public support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The dots fill the whole 80 by 25 screen.
    windows::FillArea(1, 1, 80, 25, 7, 1, Backdrop);
  }
};

// ---- Confirmation box ---------------------------------------------------------------

constexpr int R = 16;
// The question is 28 characters long, so it fills columns 23 to 50.
const std::string Question = "        Delete this entry?  ";

class ConfirmBoxAt16 : public Boxes {
 protected:
  void SetUp() override {
    Boxes::SetUp();
    dialogs::ConfirmBox(R, Question);
  }
};

TEST_F(ConfirmBoxAt16, FrameTitleAndQuestion) {
  // The frame runs from column 22 to 58 and from row R to R + 6, that is rows 16 to 22.
  EXPECT_EQ(Char(22, R), 0xC9);
  EXPECT_EQ(Char(58, R), 0xBB);
  EXPECT_EQ(Char(22, R + 6), 0xC8);
  EXPECT_EQ(Char(58, R + 6), 0xBC);
  EXPECT_EQ(Attr(22, R), 0x7F);
  // The eight-character title fills columns 36 to 43 on the top edge, in the frame's 0x7F.
  EXPECT_EQ(RowText(R, 36, 43), " Verify ");
  EXPECT_EQ(Attr(36, R), 0x7F);
  EXPECT_EQ(Attr(43, R), 0x7F);
  EXPECT_EQ(RowText(R + 2, 23, 22 + static_cast<int>(Question.size())), Question);
  EXPECT_EQ(Attr(23, R + 2), 0x70);
}

TEST_F(ConfirmBoxAt16, ButtonsWithTheAnswerLettersHighlighted) {
  EXPECT_EQ(RowText(R + 4, 24, 37), "   Ok  /  Yes ");
  EXPECT_EQ(RowText(R + 4, 42, 55), "  Esc  /   No ");
  // Counted from column 24, the left button has k at 28 and Y at 34. Counted from 42, the right
  // button has Esc at 44 to 46 and N at 53. These are lit in 0x2E, while the rest of each button
  // is 0x20.
  const std::vector<int> highlighted{28, 34, 44, 45, 46, 53};
  for (int x : {24, 27, 28, 29, 34, 37, 42, 44, 45, 46, 47, 53, 55}) {
    const bool lit = std::find(highlighted.begin(), highlighted.end(), x) != highlighted.end();
    EXPECT_EQ(Attr(x, R + 4), lit ? 0x2E : 0x20) << "column " << x;
  }
  // The cursor stays just after the N, at column 54 in 0x2E.
  EXPECT_EQ(console::WhereX(), 54);
  EXPECT_EQ(console::WhereY(), R + 4);
  EXPECT_EQ(console::TextAttr(), 0x2E);
}

TEST_F(ConfirmBoxAt16, ButtonShadows) {
  // Each button's shadow sits one column to the right: upper half blocks on the row below and a
  // lower half block in the last column, in 0x70 on the box's grey.
  EXPECT_EQ(RowText(R + 5, 25, 38), std::string(14, '\xDF'));
  EXPECT_EQ(RowText(R + 5, 43, 56), std::string(14, '\xDF'));
  EXPECT_EQ(Char(38, R + 4), 0xDC);
  EXPECT_EQ(Char(56, R + 4), 0xDC);
  for (int x : {25, 38, 43, 56}) EXPECT_EQ(Attr(x, R + 5), 0x70) << "column " << x;
  EXPECT_EQ(Attr(38, R + 4), 0x70);
  EXPECT_EQ(Attr(56, R + 4), 0x70);
  EXPECT_EQ(Char(24, R + 5), ' ');
  EXPECT_EQ(Char(42, R + 5), ' ');
}

// Columns 21-58 and rows 16-23, less the three corners the see-through shadow leaves out.
bool InsideConfirmBox(int x, int y) {
  // The box spans columns 22 to 58, and its shadow adds column 21 and row R + 7. Cells (21, R),
  // (57, R + 7) and (58, R + 7) stay untouched.
  if (x < 21 || x > 58 || y < R || y > R + 7) return false;
  if (x == 21 && y == R) return false;
  return !(y == R + 7 && x >= 57);
}

TEST_F(ConfirmBoxAt16, ExtentWithItsShadow) {
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      // A cell must keep both its dot and 0x17 exactly when it lies outside the box and its
      // shadow.
      const bool untouched = Char(x, y) == Backdrop && Attr(x, y) == BackdropAttr;
      EXPECT_EQ(untouched, !InsideConfirmBox(x, y)) << "cell " << x << "," << y;
    }
  }
  // The shadow darkens the backdrop and keeps its characters.
  EXPECT_EQ(RowText(R + 7, 21, 56), std::string(36, '.'));
  // The shadow keeps each backdrop character and only changes its attribute to 0x08.
  EXPECT_EQ(Attr(21, R + 7), 0x08);
  EXPECT_EQ(Attr(56, R + 7), 0x08);
  for (int y = R + 1; y <= R + 6; ++y) {
    EXPECT_EQ(Char(21, y), Backdrop);
    EXPECT_EQ(Attr(21, y), 0x08);
  }
}

// ---- Answer keys --------------------------------------------------------------------

TEST(AnswerOf, TheSameKeysForEveryQuestion) {
  using dialogs::Answer;
  // Enter, K, k, Y and y answer Yes, and Esc, N and n answer No. Every other code, including 0 and
  // the high codes 187 and 203, gives no answer.
  const std::vector<std::pair<int, Answer>> cases{
      {13, Answer::Yes},  {'K', Answer::Yes},  {'k', Answer::Yes},  {'Y', Answer::Yes},
      {'y', Answer::Yes}, {27, Answer::No},    {'N', Answer::No},   {'n', Answer::No},
      {'x', Answer::None}, {' ', Answer::None}, {0, Answer::None},   {187, Answer::None},
      {203, Answer::None}, {'j', Answer::None},
  };
  for (const auto& [code, answer] : cases) EXPECT_EQ(dialogs::AnswerOf(code), answer) << "code " << code;
}

struct AskCase {
  const char* name;
  // Chooses between AskFolded and AskPlain.
  bool folded;
  std::vector<int> keys;
  bool yes;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class Ask : public support::ScreenTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(Ask, ReadsUntilAnAnswerKey) {
  const AskCase& c = GetParam();
  Keys(c.keys);
  // KeysLeft of 0 means the read stops at the answer key itself. The cases show that a folded read
  // ignores Left while a plain read takes it as Yes.
  EXPECT_EQ(c.folded ? dialogs::AskFolded() : dialogs::AskPlain(), c.yes);
  EXPECT_EQ(display->KeysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, Ask,
    ::testing::Values(AskCase{"FoldedIgnoresOthers", true, {'x', keys::F1, ' ', 'y'}, true},
                      AskCase{"FoldedEnter", true, {keys::Enter}, true},
                      AskCase{"FoldedEsc", true, {keys::Esc}, false},
                      AskCase{"FoldedLeftIgnored", true, {keys::Left, 'n'}, false},
                      AskCase{"PlainLeftIsK", false, {keys::Left}, true},
                      AskCase{"PlainF1Ignored", false, {keys::F1, 'x', ' ', 'N'}, false},
                      AskCase{"PlainEnter", false, {keys::Enter}, true}),
    [](const ::testing::TestParamInfo<AskCase>& testCase) { return std::string(testCase.param.name); });

// ---- Critical-error boxes -----------------------------------------------------------

struct CriticalCase {
  const char* name;
  // The box under test. x1 and x2 are its frame columns on rows 10 and 15, messageX and promptX
  // are where rows 12 and 14 start, foldedRead tells whether the read takes the whole extended
  // key, and cursorBack tells whether the cursor is shown again afterwards.
  void (*box)();
  int x1;
  int x2;
  int messageX;
  std::string message;
  int promptX;
  std::uint8_t promptAttr;
  bool foldedRead;
  bool cursorBack;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const CriticalCase& c, std::ostream* os) { *os << c.name; }

class CriticalError : public Boxes, public ::testing::WithParamInterface<CriticalCase> {};

TEST_P(CriticalError, DrawsTheBoxAndEndsAfterOneKey) {
  const CriticalCase& c = GetParam();
  // The cursor is hidden first, so cursorBack shows whether the box turns it back on.
  scrutil::HideCursor();
  Keys({keys::F1, 'z'});
  // The box ends the action after its key, and the exit code is 0.
  EXPECT_EQ(support::RunAction(c.box), 0);

  EXPECT_EQ(Char(c.x1, 10), 0xDA);
  EXPECT_EQ(Char(c.x2, 10), 0xBF);
  EXPECT_EQ(Char(c.x1, 15), 0xC0);
  EXPECT_EQ(Char(c.x2, 15), 0xD9);
  EXPECT_EQ(Attr(c.x1, 10), 0x4F);
  EXPECT_EQ(Char(c.x1 - 1, 10), Backdrop);
  EXPECT_EQ(Char(c.x2 + 1, 15), Backdrop);
  EXPECT_EQ(RowText(12, c.messageX, c.messageX + static_cast<int>(c.message.size()) - 1), c.message);
  EXPECT_EQ(Attr(c.messageX, 12), 0x4E);
  EXPECT_EQ(Char(c.messageX - 1, 12), ' ');
  EXPECT_EQ(RowText(14, c.promptX, c.promptX + 16), "Press any key ...");
  EXPECT_EQ(Attr(c.promptX, 14), c.promptAttr);
  EXPECT_EQ(Char(c.promptX - 1, 14), ' ');

  // One key only: the plain read leaves an extended key's scan code unread.
  EXPECT_EQ(display->KeysLeft(), 1);
  // A plain read takes only the first code of F1, so its scan code 59 is still waiting. A folded
  // read takes all of F1, which leaves 'z'.
  EXPECT_EQ(keyboard::ReadKey(), c.foldedRead ? 'z' : 59);
  EXPECT_EQ(video::CursorVisible(), c.cursorBack);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CriticalError,
    ::testing::Values(CriticalCase{"Standard", dialogs::CriticalErrorBox, 20, 60, 25, "Critical Error: File is missing",
                                   28, 0x47, false, false},
                      CriticalCase{"ColourFile", dialogs::ColourFileMissingBox, 20, 60, 25,
                                   "Critical Error: File NOT found", 32, 0x4F, true, true},
                      CriticalCase{"DataFile", dialogs::DataFileMissingBox, 10, 70, 13,
                                   "Critical Error: File is missing or NOT Created yet", 34, 0x47, false, false}),
    [](const ::testing::TestParamInfo<CriticalCase>& testCase) { return std::string(testCase.param.name); });

// ---- No-data box --------------------------------------------------------------------

class NoData : public Boxes, public ::testing::WithParamInterface<int> {};

TEST_P(NoData, DrawsTheBoxAndEndsAfterOneKey) {
  // The top row of the box; the box and its shadow cover rows y1 to y1 + 5.
  const int y1 = GetParam();
  Keys({keys::F1, 'z'});
  EXPECT_EQ(support::RunAction([y1] { dialogs::NoDataBox(y1); }), 0);

  EXPECT_EQ(Char(20, y1), 0xD5);
  EXPECT_EQ(Char(60, y1 + 4), 0xBE);
  EXPECT_EQ(Char(21, y1), 0xCD);
  EXPECT_EQ(Char(20, y1 + 1), 0xB3);
  EXPECT_EQ(Attr(20, y1), 0x2F);
  EXPECT_EQ(RowText(y1 + 2, 30, 50), "File has No data yet.");
  EXPECT_EQ(Attr(30, y1 + 2), 0x20);
  EXPECT_EQ(RowText(y1 + 3, 33, 48), "Press any key...");
  EXPECT_EQ(Attr(33, y1 + 3), 0x2E);
  // The shadow runs down the left side from row y1 + 1 and along the bottom row y1 + 5 from column
  // 19 to 58. Column 19 at y1 and column 59 at y1 + 5 keep the backdrop.
  EXPECT_EQ(Attr(19, y1 + 1), 0x08);
  EXPECT_EQ(Attr(19, y1), BackdropAttr);
  EXPECT_EQ(Attr(58, y1 + 5), 0x08);
  EXPECT_EQ(Attr(59, y1 + 5), BackdropAttr);

  // The folded read takes the whole extended key and nothing more.
  EXPECT_EQ(display->KeysLeft(), 1);
  EXPECT_EQ(keyboard::ReadKey(), 'z');
}

INSTANTIATE_TEST_SUITE_P(TopRows, NoData, ::testing::Values(10, 16));

// ---- Busy window --------------------------------------------------------------------

// Long work follows at once (a file copy, a re-sort), so the window reaches the user first.
TEST_F(Boxes, BusyWindowIsShownBeforeTheWork) {
  // The last screen sent to the display must equal the current video memory, so the window is
  // visible before the call returns.
  dialogs::ShowBusyWindow(4, "Deleting Record");
  EXPECT_EQ(RowText(14, 33, 47), "Deleting Record");
  ASSERT_FALSE(display->ShownScreens().empty());
  EXPECT_EQ(display->ShownScreens().back(), video::Bytes());
}

}  // namespace

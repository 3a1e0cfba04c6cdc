/*
 * Drives fieldedit's editors with scripted keys on the test screen and checks what they return and
 * what they leave drawn. A parameterised table gives EditField key sequences with the text and
 * cursor column expected. Each case also requires that every key was read and that the field shows
 * that text on blank cells. Separate tests cover EditFieldOrQuit ending the program on either Esc
 * key, a restricted character set, the colours painted and restored, and BlankField on its own.
 */
#include "common/fieldedit.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/screentest.h"

namespace {

using keys::KeyList;
using keys::operator+;

// The field starts at column 10 of row 5 and is 10 cells wide, so its cells are columns 10 to 19
// and X + W (20) is the first cell past it.
constexpr int X = 10;
constexpr int Y = 5;
constexpr int W = 10;
// Passed as the editors' two colour arguments; BlankFieldPaintsItsCellsOnly shows 4 and 15
// painting attribute 0x4F.
constexpr int Red = 4;
constexpr int White = 15;

// Exactly W letters, so the field is full and the cursor sits on its last cell.
const std::vector<int> FullField = keys::Text("abcdefghij");

struct EditCase {
  const char* name;
  std::vector<int> keys;
  std::string text;
  // Absolute screen column of the cursor once the editor returns, not an offset into the field.
  int cursorColumn;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// ScreenTest supplies Keys and display; the parameter is one row of the table below.
class EditFieldKeys : public support::ScreenTest, public ::testing::WithParamInterface<EditCase> {};

// The field shows exactly the returned text from its first cell; the rest of it stays blank.
void ExpectFieldShows(const std::string& text) {
  // RowText takes an inclusive last column, so "abc" is read from columns 10 to 12; for text
  // longer than the field (11 characters) the read runs one cell past it.
  EXPECT_EQ(support::RowText(Y, X, X + static_cast<int>(text.size()) - 1), text);
  for (int x = X + static_cast<int>(text.size()); x < X + W; ++x) {
    const auto ch = support::Char(x, Y);
    // A blanked cell may hold either a space or NUL, as EachEditStartsOnABlankField shows.
    EXPECT_TRUE(ch == ' ' || ch == 0) << "column " << x;
  }
}

TEST_P(EditFieldKeys, ReturnsTheTextAndLeavesTheCursor) {
  const EditCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), c.text);
  // No keys left means the editor stops reading at the key that ends it and never reads ahead.
  EXPECT_EQ(display->KeysLeft(), 0);
  EXPECT_EQ(console::WhereX(), c.cursorColumn);
  EXPECT_EQ(console::WhereY(), Y);
  ExpectFieldShows(c.text);
}

const std::vector<int> Enter{keys::Enter};
// Extended codes that the table expects to erase like Ctrl-Y and to end like Esc.
const int AltP = keycode::Extended(25);
const int AltBracket = keycode::Extended(27);

// Worked cases: twelve letters in ten cells keep overwriting the last cell, so it holds 'l' and
// the cursor stays at 19; Right or End on a full field move to column 20, one past it, where a
// typed letter is appended (11 characters) and a second one overwrites it; Ins at Home on a full
// field shifts everything right and drops 'j'.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, EditFieldKeys,
    ::testing::Values(
        EditCase{"Typing", keys::Text("abc") + Enter, "abc", X + 3},
        EditCase{"EnterOnEmpty", Enter, "", X},
        EditCase{"EscReturnsTextSoFar", keys::Text("ab") + KeyList{keys::Esc}, "ab", X + 2},
        EditCase{"ExtendedEscEnds", keys::Text("ab") + KeyList{AltBracket}, "ab", X + 2},
        EditCase{"TwelveCharsLastThreeShareLastCell", keys::Text("abcdefghijkl") + Enter, "abcdefghil",
                 X + W - 1},
        EditCase{"RightOnFullFieldThenChar", FullField + KeyList{keys::Right} + keys::Text("x") + Enter, "abcdefghijx",
                 X + W},
        EditCase{"EndOnFullFieldThenTwoChars", FullField + KeyList{keys::Home, keys::End} + keys::Text("xy") + Enter,
                 "abcdefghijy", X + W},
        EditCase{"RightAndEndStopOneCellPastAFullField",
                 FullField + KeyList{keys::Right} + keys::Text("x") + KeyList{keys::Right, keys::End} + keys::Text("yz") + Enter,
                 "abcdefghijz", X + W},
        EditCase{"TypingOverwrites", keys::Text("abc") + KeyList{keys::Home} + keys::Text("X") + Enter, "Xbc", X + 1},
        EditCase{"BackspaceAtStartChangesNothing", keys::Text("abc") + KeyList{keys::Home, keys::Backspace} + Enter,
                 "abc", X},
        EditCase{"BackspaceAtEndDeletesLast", keys::Text("abc") + KeyList{keys::Backspace} + Enter, "ab", X + 2},
        EditCase{"BackspaceInside", keys::Text("abc") + KeyList{keys::Left, keys::Backspace} + Enter, "ac", X + 1},
        EditCase{"InsOnFullFieldPushesLastOut", FullField + KeyList{keys::Home, keys::Ins} + Enter, " abcdefghi", X},
        EditCase{"InsInside", keys::Text("abc") + KeyList{keys::Left, keys::Left, keys::Ins} + Enter, "a bc", X + 1},
        EditCase{"InsAtEndAppendsBlank", keys::Text("ab") + KeyList{keys::Ins} + Enter, "ab ", X + 2},
        EditCase{"DelPastEndChangesNothing", keys::Text("abc") + KeyList{keys::Del} + Enter, "abc", X + 3},
        EditCase{"DelAtStart", keys::Text("abc") + KeyList{keys::Home, keys::Del} + Enter, "bc", X},
        EditCase{"CtrlYErases", keys::Text("abc") + KeyList{keys::CtrlY} + keys::Text("d") + Enter, "d", X + 1},
        EditCase{"AltPErasesLikeCtrlY", keys::Text("abc") + KeyList{AltP} + keys::Text("d") + Enter, "d", X + 1},
        EditCase{"LeftStopsAtFirstCell", keys::Text("a") + KeyList{keys::Left, keys::Left} + Enter, "a", X},
        EditCase{"RightStopsAfterText", keys::Text("ab") + KeyList{keys::Home, keys::Right, keys::Right, keys::Right} + Enter,
                 "ab", X + 2},
        EditCase{"PlainCursorLettersAreStored", keys::Text("RSGOKM") + Enter, "RSGOKM", X + 6},
        EditCase{"OtherKeysIgnored",
                 keys::Text("a") + KeyList{keys::F1, keys::Up, keys::Down, keys::PgUp, keys::PgDn, keys::Tab, 1, 31,
                        keycode::Extended(45)} + keys::Text("b") + Enter,
                 "ab", X + 2},
        EditCase{"HighCodesAccepted", KeyList{0x81, 0xFF} + Enter, "\x81\xFF", X + 2}),
    [](const ::testing::TestParamInfo<EditCase>& testCase) { return std::string(testCase.param.name); });

using FieldEditor = support::ScreenTest;

// Both Esc and the extended Esc end the program with exit code 0 from inside EditFieldOrQuit, so
// `returned` never gets set.
TEST_F(FieldEditor, EditFieldOrQuitEndsTheProgramOnEsc) {
  for (int esc : {keys::Esc, AltBracket}) {
    Keys(keys::Text("ab") + KeyList{esc});
    bool returned = false;
    EXPECT_EQ(support::RunAction([&] {
                fieldedit::EditFieldOrQuit(X, Y, W, Red, White);
                returned = true;
              }),
              0);
    EXPECT_FALSE(returned);
    EXPECT_EQ(display->KeysLeft(), 0);
  }
}

TEST_F(FieldEditor, EditFieldOrQuitReturnsTheTextOnEnter) {
  Keys(keys::Text("Smith") + Enter);
  EXPECT_EQ(fieldedit::EditFieldOrQuit(X, Y, W, Red, White), "Smith");
}

TEST_F(FieldEditor, OnlyAcceptedCharactersAreStored) {
  // A set built only from Digits: letters and the space are dropped on entry, so "a1 b2" stores
  // "12"; without a set all five characters are kept.
  const fieldedit::CharSet digits = fieldedit::CharsOf("", {fieldedit::Digits});
  Keys(keys::Text("a1 b2") + Enter);
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White, digits), "12");

  Keys(keys::Text("a1 b2") + Enter);
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), "a1 b2");
}

TEST_F(FieldEditor, DrawsInTheFieldColoursAndGivesTheCursorAttributeBack) {
  // The starting attribute 0x1F differs from the screen's 0x07, so a missing restore shows.
  console::SetTextAttr(0x1F);
  Keys(keys::Text("abc") + KeyList{keys::Backspace} + Enter);
  fieldedit::EditField(X, Y, W, 14, 224);
  // With colours 14 and 224 every field cell, including the one cleared by Backspace, reads 0xE0,
  // while the cells on either side keep 0x07.
  for (int x = X; x < X + W; ++x) EXPECT_EQ(support::Attr(x, Y), 0xE0) << "column " << x;
  EXPECT_EQ(support::Attr(X - 1, Y), 0x07);
  EXPECT_EQ(support::Attr(X + W, Y), 0x07);
  // Drawing the field must not leave its colours as the console's current attribute.
  EXPECT_EQ(console::TextAttr(), 0x1F);
}

TEST_F(FieldEditor, EachEditStartsOnABlankField) {
  console::GotoXY(1, Y);
  console::Write(std::string(30, 'x'));
  Keys(Enter);
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), "");
  // The row of x's shows that only the W cells from column X are cleared, the first to a space and
  // the rest to NUL, while columns X - 1 and X + W keep their 'x'.
  EXPECT_EQ(support::RowText(Y, X - 1, X + W), "x " + std::string(W - 1, '\0') + "x");
}

TEST_F(FieldEditor, BlankFieldPaintsItsCellsOnly) {
  console::GotoXY(1, Y);
  console::Write(std::string(30, 'x'));
  console::SetTextAttr(0x1F);
  fieldedit::BlankField(X, Y, W, Red, White);
  EXPECT_EQ(support::RowText(Y, X - 1, X + W), "x " + std::string(W - 1, '\0') + "x");
  // Colours 4 and 15 paint each cell 0x4F; the cursor is left on the field's first cell.
  for (int x = X; x < X + W; ++x) EXPECT_EQ(support::Attr(x, Y), 0x4F) << "column " << x;
  EXPECT_EQ(support::Attr(X + W, Y), 0x07);
  EXPECT_EQ(console::WhereX(), X);
  EXPECT_EQ(console::WhereY(), Y);
  EXPECT_EQ(console::TextAttr(), 0x1F);
}

}  // namespace

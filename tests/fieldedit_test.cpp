#include "common/fieldedit.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support.h"

namespace {

namespace keys = platform::keys;

constexpr int X = 10;
constexpr int Y = 5;
constexpr int W = 10;
constexpr int Red = 4;
constexpr int White = 15;

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<int> FullField = keys::Text("abcdefghij");

struct EditCase {
  const char* name;
  std::vector<int> keys;
  std::string text;
  int cursorColumn;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditFieldKeys : public support::ScreenTest, public ::testing::WithParamInterface<EditCase> {};

// The field shows exactly the returned text from its first cell; the rest of it stays blank.
void ExpectFieldShows(const std::string& text) {
  EXPECT_EQ(support::RowText(Y, X, X + static_cast<int>(text.size()) - 1), text);
  for (int x = X + static_cast<int>(text.size()); x < X + W; ++x) {
    const auto ch = support::Char(x, Y);
    EXPECT_TRUE(ch == ' ' || ch == 0) << "column " << x;
  }
}

TEST_P(EditFieldKeys, ReturnsTheTextAndLeavesTheCursor) {
  const EditCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), c.text);
  EXPECT_EQ(device->KeysLeft(), 0);
  EXPECT_EQ(console::WhereX(), c.cursorColumn);
  EXPECT_EQ(console::WhereY(), Y);
  ExpectFieldShows(c.text);
}

const std::vector<int> Enter{keys::Enter};
const int AltP = platform::ExtendedKey(25);
const int AltBracket = platform::ExtendedKey(27);

INSTANTIATE_TEST_SUITE_P(
    KeyTable, EditFieldKeys,
    ::testing::Values(
        EditCase{"Typing", Join({keys::Text("abc"), Enter}), "abc", X + 3},
        EditCase{"EnterOnEmpty", Enter, "", X},
        EditCase{"EscReturnsTextSoFar", Join({keys::Text("ab"), {keys::Esc}}), "ab", X + 2},
        EditCase{"ExtendedEscEnds", Join({keys::Text("ab"), {AltBracket}}), "ab", X + 2},
        EditCase{"TwelveCharsLastThreeShareLastCell", Join({keys::Text("abcdefghijkl"), Enter}), "abcdefghil",
                 X + W - 1},
        EditCase{"RightOnFullFieldThenChar", Join({FullField, {keys::Right}, keys::Text("x"), Enter}), "abcdefghijx",
                 X + W},
        EditCase{"EndOnFullFieldThenTwoChars", Join({FullField, {keys::Home, keys::End}, keys::Text("xy"), Enter}),
                 "abcdefghijy", X + W},
        EditCase{"TypingOverwrites", Join({keys::Text("abc"), {keys::Home}, keys::Text("X"), Enter}), "Xbc", X + 1},
        EditCase{"BackspaceAtStartChangesNothing", Join({keys::Text("abc"), {keys::Home, keys::Backspace}, Enter}),
                 "abc", X},
        EditCase{"BackspaceAtEndDeletesLast", Join({keys::Text("abc"), {keys::Backspace}, Enter}), "ab", X + 2},
        EditCase{"BackspaceInside", Join({keys::Text("abc"), {keys::Left, keys::Backspace}, Enter}), "ac", X + 1},
        EditCase{"InsOnFullFieldPushesLastOut", Join({FullField, {keys::Home, keys::Ins}, Enter}), " abcdefghi", X},
        EditCase{"InsInside", Join({keys::Text("abc"), {keys::Left, keys::Left, keys::Ins}, Enter}), "a bc", X + 1},
        EditCase{"InsAtEndAppendsBlank", Join({keys::Text("ab"), {keys::Ins}, Enter}), "ab ", X + 2},
        EditCase{"DelPastEndChangesNothing", Join({keys::Text("abc"), {keys::Del}, Enter}), "abc", X + 3},
        EditCase{"DelAtStart", Join({keys::Text("abc"), {keys::Home, keys::Del}, Enter}), "bc", X},
        EditCase{"CtrlYErases", Join({keys::Text("abc"), {keys::CtrlY}, keys::Text("d"), Enter}), "d", X + 1},
        EditCase{"AltPErasesLikeCtrlY", Join({keys::Text("abc"), {AltP}, keys::Text("d"), Enter}), "d", X + 1},
        EditCase{"LeftStopsAtFirstCell", Join({keys::Text("a"), {keys::Left, keys::Left}, Enter}), "a", X},
        EditCase{"RightStopsAfterText", Join({keys::Text("ab"), {keys::Home, keys::Right, keys::Right, keys::Right},
                                              Enter}),
                 "ab", X + 2},
        EditCase{"PlainCursorLettersAreStored", Join({keys::Text("RSGOKM"), Enter}), "RSGOKM", X + 6},
        EditCase{"OtherKeysIgnored",
                 Join({keys::Text("a"),
                       {keys::F1, keys::Up, keys::Down, keys::PgUp, keys::PgDn, keys::Tab, 1, 31,
                        platform::ExtendedKey(45)},
                       keys::Text("b"), Enter}),
                 "ab", X + 2},
        EditCase{"HighCodesAccepted", Join({{0x81, 0xFF}, Enter}), "\x81\xFF", X + 2}),
    [](const ::testing::TestParamInfo<EditCase>& testCase) { return std::string(testCase.param.name); });

using FieldEditor = support::ScreenTest;

TEST_F(FieldEditor, EditFieldOrQuitEndsTheProgramOnEsc) {
  for (int esc : {keys::Esc, AltBracket}) {
    Keys(Join({keys::Text("ab"), {esc}}));
    bool returned = false;
    EXPECT_EQ(support::RunAction([&] {
                fieldedit::EditFieldOrQuit(X, Y, W, Red, White);
                returned = true;
              }),
              0);
    EXPECT_FALSE(returned);
    EXPECT_EQ(device->KeysLeft(), 0);
  }
}

TEST_F(FieldEditor, EditFieldOrQuitReturnsTheTextOnEnter) {
  Keys(Join({keys::Text("Smith"), Enter}));
  EXPECT_EQ(fieldedit::EditFieldOrQuit(X, Y, W, Red, White), "Smith");
}

TEST_F(FieldEditor, OnlyAcceptedCharactersAreStored) {
  fieldedit::CharSet digits;
  for (char ch = '0'; ch <= '9'; ++ch) digits.set(static_cast<unsigned char>(ch));
  fieldedit::SetFieldChars(digits);
  Keys(Join({keys::Text("a1 b2"), Enter}));
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), "12");

  fieldedit::ResetFieldChars();
  Keys(Join({keys::Text("a1 b2"), Enter}));
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), "a1 b2");
}

TEST_F(FieldEditor, DrawsInTheFieldColoursAndGivesTheCursorAttributeBack) {
  console::SetTextAttr(0x1F);
  Keys(Join({keys::Text("abc"), {keys::Backspace}, Enter}));
  fieldedit::EditField(X, Y, W, 14, 224);
  for (int x = X; x < X + W; ++x) EXPECT_EQ(support::Attr(x, Y), 0xE0) << "column " << x;
  EXPECT_EQ(support::Attr(X - 1, Y), 0x07);
  EXPECT_EQ(support::Attr(X + W, Y), 0x07);
  EXPECT_EQ(console::TextAttr(), 0x1F);
}

TEST_F(FieldEditor, EachEditStartsOnABlankField) {
  console::GotoXY(1, Y);
  console::Write(std::string(30, 'x'));
  Keys(Enter);
  EXPECT_EQ(fieldedit::EditField(X, Y, W, Red, White), "");
  EXPECT_EQ(support::RowText(Y, X - 1, X + W), "x " + std::string(W - 1, '\0') + "x");
}

TEST_F(FieldEditor, BlankFieldPaintsItsCellsOnly) {
  console::GotoXY(1, Y);
  console::Write(std::string(30, 'x'));
  console::SetTextAttr(0x1F);
  fieldedit::BlankField(X, Y, W, Red, White);
  EXPECT_EQ(support::RowText(Y, X - 1, X + W), "x " + std::string(W - 1, '\0') + "x");
  for (int x = X; x < X + W; ++x) EXPECT_EQ(support::Attr(x, Y), 0x4F) << "column " << x;
  EXPECT_EQ(support::Attr(X + W, Y), 0x07);
  EXPECT_EQ(console::WhereX(), X);
  EXPECT_EQ(console::WhereY(), Y);
  EXPECT_EQ(console::TextAttr(), 0x1F);
}

}  // namespace

#include <string>
#include <vector>

#include "common/scrutil.h"
#include "platform/console.h"
#include "tests/support/screentest.h"

namespace {

using support::ScreenTest;

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(CapitaliseWords, OnlyABlankStartsAWord) {
  const std::vector<TextCase> cases{
      {"JOHN o'REILLY", "John O'reilly"},
      {"mc donald", "Mc Donald"},
      {"smith-jones", "Smith-jones"},
      {"3rd street", "3Rd Street"},
      {"  ann", "  Ann"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(scrutil::CapitaliseWords(c.input), c.expected) << c.input;
}

// Imported and typed names are stored alike: a word that begins with a letter of code page
// 437 beyond A-Z takes it as its capital, and the rest of the word is small.
TEST(CapitaliseWords, ALetterOfTheCodePageBeginsAWordLikeAnyLetter) {
  const std::vector<TextCase> cases{
      {"\x94zt\x81rk", "\x99zt\x81rk"},           // öztürk -> Öztürk
      {"\x99ZT\x9ARK", "\x99zt\x81rk"},           // ÖZTÜRK -> Öztürk
      {"\x82mile", "\x90mile"},                     // émile -> Émile
      {"\x80" "EL\x80IK", "\x80" "el\x87ik"},      // ÇELÇIK -> Çelçik
      {"m\x9ALLER", "M\x81ller"},                   // mÜLLER -> Müller
      {"garc\xA1" "a l\xA2pez", "Garc\xA1" "a L\xA2pez"},  // í and ó have no capital: they stay
      {"\xA0lvaro", "\xA0lvaro"},                   // álvaro: á has none, yet it is the capital
      {"3\x94z", "3\x99z"},                         // the wait passes digits, as for A-Z
      {"van der berg", "Van Der Berg"},
      {"o'neil", "O'neil"},
      {"12", "12"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(scrutil::CapitaliseWords(c.input), c.expected) << c.input;
}

TEST(CaseConversion, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(scrutil::UpperText("ab1\x81"), "AB1\x81");  // u umlaut stays
  EXPECT_EQ(scrutil::UpperText("Zz{`@"), "ZZ{`@");
  EXPECT_EQ(scrutil::LowerText("AB1\x9A"), "ab1\x9A");  // capital U umlaut stays
  EXPECT_EQ(scrutil::LowerText("Aa[@"), "aa[@");
}

TEST(PadText, CutsOrFillsToExactlyTheWidth) {
  struct PadCase {
    std::string text;
    int width;
    char fill;
    std::string expected;
  };
  const std::vector<PadCase> cases{
      {"Anderson", 4, ' ', "Ande"},
      {"", 4, '.', "...."},
      {"Ann", 6, '.', "Ann..."},
      {"Ann", 3, '.', "Ann"},
      {"Ann", 0, '.', ""},
  };
  for (const PadCase& c : cases) EXPECT_EQ(scrutil::PadText(c.text, c.width, c.fill), c.expected) << c.text;
}

using ReadKeyFolded = ScreenTest;

TEST_F(ReadKeyFolded, GivesPlainCodesAndFoldsExtendedKeys) {
  struct KeyCase {
    int key;
    int folded;
  };
  const std::vector<KeyCase> cases{
      {keys::Left, 203},  {'a', 97},          {keycode::Extended(45), 173}, {keys::F1, 187},
      {keys::Ins, 210},   {keys::PgDn, 209},  {187, 187},  // a typed 187 looks like F1
      {keys::Enter, 13},  {keys::Esc, 27},
  };
  for (const KeyCase& c : cases) {
    Keys({c.key});
    EXPECT_EQ(scrutil::ReadKeyFolded(), c.folded) << "key " << c.key;
    EXPECT_EQ(display->KeysLeft(), 0);
  }
}

using ShowDate = ScreenTest;

TEST_F(ShowDate, WritesFromColumn57AtMost) {
  console::SetTextAttr(0x1E);
  scrutil::ShowDate(70, 1);
  EXPECT_EQ(support::RowText(1, 57, 79), "Wednesday, Sep 30, 1992");
  EXPECT_EQ(support::Char(56, 1), ' ');
  EXPECT_EQ(support::Char(80, 1), ' ');
  EXPECT_EQ(support::Attr(57, 1), 0x1E);
  EXPECT_EQ(support::Attr(79, 1), 0x1E);
  EXPECT_EQ(console::WhereX(), 80);
  EXPECT_EQ(console::WhereY(), 1);
}

TEST_F(ShowDate, DayHasNoLeadingZero) {
  Restart({2024, 1, 5, 5});
  scrutil::ShowDate(3, 24);
  EXPECT_EQ(support::RowText(24, 3, 22), "Friday, Jan 5, 2024 ");
}

using ErrorBeep = ScreenTest;

TEST_F(ErrorBeep, RingsOnceAndKeepsTheChirpsWaits) {
  scrutil::ErrorBeep();
  EXPECT_EQ(display->Bells(), 1);
  EXPECT_EQ(clock->Pauses(), (std::vector<int>{30, 20, 20}));
}

}  // namespace

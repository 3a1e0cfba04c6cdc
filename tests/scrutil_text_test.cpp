/*
 * Checks four scrutil helpers: PadText, ReadKeyFolded, ShowDate and ErrorBeep. PadText is a pure
 * function and is tested without a fixture. The other three run under ScreenTest, whose scripted
 * keys, clock and display supply the key read, the date shown and the bell and pauses recorded.
 */
#include <string>
#include <vector>

#include "common/scrutil.h"
#include "platform/console.h"
#include "tests/support/screentest.h"

namespace {

using support::ScreenTest;

// Longer text is cut and shorter text is filled on the right, so the result length always equals
// the width; a width of 0 gives "".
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

// An extended key folds to one code: Extended(45) gives 173, which is 45 + 128. A plain 187 comes
// out the same as F1. KeysLeft checks that each call takes exactly one key.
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

// Asked for column 70, the 23-character date is written from column 57 so it ends at 79. It uses
// the current text attribute and leaves the cursor at column 80.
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

// Restart sets the clock's date, and the day 5 is written without a 0 in front; the trailing blank
// shows nothing follows the year.
TEST_F(ShowDate, DayHasNoLeadingZero) {
  Restart({2024, 1, 5, 5});
  scrutil::ShowDate(3, 24);
  EXPECT_EQ(support::RowText(24, 3, 22), "Friday, Jan 5, 2024 ");
}

using ErrorBeep = ScreenTest;

TEST_F(ErrorBeep, RingsOnceAndKeepsTheChirpsWaits) {
  scrutil::ErrorBeep();
  EXPECT_EQ(display->Bells(), 1);
  // One bell and three waits of 30, 20 and 20 ms, in that order.
  EXPECT_EQ(clock->Pauses(), (std::vector<int>{30, 20, 20}));
}

}  // namespace

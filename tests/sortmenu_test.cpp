// The sort menu: its screen, the highlight's moves, help, and the ways out.
#include "common/launch.h"
#include "recsort/actions.h"
#include "recsort/recsort.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"

namespace {

using keys::operator+;
using support::Attr;
using support::RowText;

constexpr std::uint8_t Normal = 0x71;       // blue on light grey
constexpr std::uint8_t Highlighted = 0x0E;  // yellow on black
// Screen rows of items 1 to 4, item k on ItemRows[k - 1]; the last item sits below the rule on row
// 14, so a move down from item 3 jumps from row 12 to row 15.
constexpr int ItemRows[] = {10, 11, 12, 15};

// Each test runs recsort with no real screen or keyboard, using a 17-slot colour file and a
// two-record phone book written fresh in SetUp.
class SortMenuTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    // WriteColourFile puts colours[k - 1] in slot k, so indexes 12 and 13 fill slots 13 and 14 and
    // every other slot holds 0.
    std::vector<int> colours(17, 0);
    colours[12] = 4;   // slot 13, the help window's background: red
    colours[13] = 14;  // slot 14, its text: yellow
    support::WriteColourFile(17, colours);
    records::WritePhoneBook({"Smith", "Adams"});
  }

  // The exit code comes back through RunAction; "%SS" in the Esc test brings the menu up a second
  // time.
  int Recsort(const std::string& launchSwitch = "%S") {
    return support::RunAction([&] { launch::RunFrame(recsort::Program(), {launchSwitch}); });
  }

  // The menu as the keys leave it, read at the moment the next (unscripted) key is wanted.
  int HighlightedItemAfter(const keys::KeyList& keys) {
    // Restart comes first, so each call is a new run that reads only the keys given to it.
    Restart();
    Keys(keys);
    // When the scripted keys run out, the next key read throws OutOfKeys, which stops recsort
    // while the menu waits, so the screen is read as the keys left it.
    EXPECT_THROW(Recsort(), headless::OutOfKeys);
    int found = 0;
    // The result is 0 if no item is highlighted, the item if exactly one is, and -1 if more than
    // one is; items 1 and 3 both highlighted give 1 and then -1. Every item that is not
    // highlighted must show Normal.
    for (int item = 1; item <= 4; ++item) {
      const std::uint8_t attr = Attr(29, ItemRows[item - 1]);
      if (attr == Highlighted) found = found == 0 ? item : -1;
      else EXPECT_EQ(attr, Normal) << "item " << item;
    }
    return found;
  }
};

TEST_F(SortMenuTest, DrawsTheMenuScreen) {
  // With no keys, the very first key read stops the run, so this is the menu as first drawn.
  Keys({});
  EXPECT_THROW(Recsort(), headless::OutOfKeys);
  EXPECT_EQ(RowText(1, 31, 49), "S O R T     F I L E");
  EXPECT_EQ(Attr(31, 1), 0x71);
  EXPECT_EQ(RowText(7, 35, 43), "Sort Menu");
  EXPECT_EQ(Attr(35, 7), 0x7F);
  EXPECT_EQ(RowText(8, 24, 55), std::string(32, '-'));
  EXPECT_EQ(RowText(14, 24, 55), std::string(32, '\xC4'));
  EXPECT_EQ(RowText(16, 24, 55), std::string(32, '\xC4'));
  EXPECT_EQ(RowText(10, 29, 50), " Sort By First Name   ");
  EXPECT_EQ(RowText(11, 29, 50), " Sort By Zip Code     ");
  EXPECT_EQ(RowText(12, 29, 50), " Sort By Company Name ");
  EXPECT_EQ(RowText(15, 29, 50), " Return / Menu        ");
  // At the start only item 1 carries the highlight.
  EXPECT_EQ(Attr(29, 10), Highlighted);
  EXPECT_EQ(RowText(25, 2, 9), "F1 -Help");
  EXPECT_EQ(RowText(25, 62, 79), "Esc -Return / Menu");
  EXPECT_EQ(Attr(2, 25), 0x74);   // F1 in red
  EXPECT_EQ(Attr(5, 25), 0x71);
  EXPECT_EQ(Attr(62, 25), 0x74);  // Esc in red
  EXPECT_EQ(support::Char(1, 2), 219);
  EXPECT_EQ(Attr(1, 2), 0x78);
  // The cursor stays hidden while the menu waits.
  EXPECT_FALSE(video::CursorVisible());
}

TEST_F(SortMenuTest, ArrowsMoveTheHighlightRoundTheFourItems) {
  struct Case {
    keys::KeyList keys;
    int item;
  };
  // Up from item 1 wraps to item 4, and four Downs wrap back to item 1. In the last case only the
  // Down moves the highlight; letters, digits, Tab, Home, End and PgDn leave it on item 2.
  const Case cases[] = {
      {{}, 1},
      {{keys::Down}, 2},
      {{keys::Down, keys::Down, keys::Down}, 4},  // from row 12 straight to row 15
      {{keys::Down, keys::Down, keys::Down, keys::Down}, 1},
      {{keys::Up}, 4},
      {{keys::Up, keys::Up}, 3},
      {keys::KeyList{keys::Down} + keys::Text("a5\t") + keys::KeyList{keys::Home, keys::End, keys::PgDn}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(HighlightedItemAfter(c.keys), c.item);
}

TEST_F(SortMenuTest, HelpShowsOverTheMenuAndLeavesItAsItWas) {
  Keys({keys::Down});
  EXPECT_THROW(Recsort(), headless::OutOfKeys);
  // A snapshot of the whole screen with the highlight on item 2, taken before help has been shown.
  const video::Memory before = video::Bytes();
  Restart();
  Keys({keys::Down, keys::F1});
  EXPECT_THROW(Recsort(), headless::OutOfKeys);
  EXPECT_EQ(RowText(9, 32, 42), "\xDA\xC4\xB4 Help \xC3\xC4");
  EXPECT_EQ(Attr(34, 9), 0x4F);  // white on slot 13's red
  EXPECT_EQ(RowText(11, 36, 70), "This routine can help you sort your");
  EXPECT_EQ(Attr(36, 11), 0x4E);  // slot 14's yellow on red
  EXPECT_EQ(RowText(12, 34, 68), "Telephone Book in three categories.");
  EXPECT_EQ(RowText(17, 34, 71), "Highlight your choice and press ENTER.");
  EXPECT_EQ(RowText(19, 34, 52), "option to print it.");
  EXPECT_EQ(RowText(21, 45, 63), "Press Any key . . .");
  EXPECT_EQ(RowText(23, 32, 33), "\xC0\xC4");
  Restart();
  Keys({keys::Down, keys::F1, 'x'});
  EXPECT_THROW(Recsort(), headless::OutOfKeys);
  // Any key closes help and puts back every byte the help window covered, the highlight included.
  EXPECT_EQ(video::Bytes(), before);
}

TEST_F(SortMenuTest, EscReturnsToTheFrameAndReturnMenuEndsTheProgram) {
  Keys({keys::Esc, keys::Esc});
  // Both Escs are read: the first leaves the first menu and the second leaves the second.
  EXPECT_EQ(Recsort("%SS"), 0);  // the menu a second time
  EXPECT_EQ(display->KeysLeft(), 0);

  Restart();
  // Up wraps to Return / Menu and Enter picks it, so the Esc after it is never read.
  Keys({keys::Up, keys::Enter, keys::Esc});
  EXPECT_EQ(Recsort("%SS"), 0);
  EXPECT_EQ(display->KeysLeft(), 1) << "Return / Menu ends the program at once";
}

TEST_F(SortMenuTest, WithoutTheColourFileTheCriticalErrorBoxEnds) {
  std::filesystem::remove("VELDCOL.ORS");
  Keys({'x'});
  // The only key closes the critical error box, and the program still ends with code 0.
  EXPECT_EQ(Recsort(), 0);
  EXPECT_NE(RowText(12).find("Critical Error: File NOT found"), std::string::npos);
  EXPECT_NE(support::Char(29, 10), ' ') << "the menu is never drawn";
}

}  // namespace

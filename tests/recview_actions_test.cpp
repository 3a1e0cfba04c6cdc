// The record view, the help window, the search, the hand-over between B and G in the
// launch frame, and the ends on an empty or missing data file.
#include "recview/actions.h"

#include "tests/recview_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace recviewtest;
using keys::Down;
using keys::End;
using keys::Enter;
using keys::Esc;
using keys::F1;
using keys::Home;
using keys::Ins;
using keys::PgDn;
using keys::PgUp;
using keys::Text;
using keys::Up;
using keys::operator+;
using support::Attr;
using support::Char;
using support::RowText;

// ActionsTest adds nothing to RecviewTest, so each case starts from its scratch directory and
// colour file.
class ActionsTest : public RecviewTest {};

TEST_F(ActionsTest, ViewShowsTheCurrentRecordOnItsCard) {
  WriteBook(20);
  // A 20-record list starts on record 15, so Home then six Downs make record 7 current, and Enter
  // opens its card; ScreenAfter returns the screen while the card waits for a key.
  ScreenAfter("%B", {Home, Down, Down, Down, Down, Down, Down, Enter});
  EXPECT_EQ(RowText(1, 26, 55), "V I E W     A      R E C O R D");
  EXPECT_EQ(Attr(26, 1), 0x1F);
  EXPECT_EQ(RowText(24, 27, 55), "Press any key to return . . .");
  EXPECT_EQ(Attr(27, 24), 0x1E);
  EXPECT_EQ(RowText(6, 60, 73), "Record [ 7 ]  ");
  EXPECT_EQ(Attr(60, 6), 0x1C);
  // LastNameOf(7, 20) takes letter 'A' + 6 * 20 / 20, which is 'G', so the fifteen cells read "R7
  // Gname100007 ".
  EXPECT_EQ(RowText(7, 18, 32), "R7 " + LastNameOf(7, 20) + " ");
  EXPECT_EQ(RowText(13, 18, 25), "555-1007");
  EXPECT_EQ(video::CursorColumn(), 57);
  EXPECT_EQ(video::CursorRow(), 24);
}

// Whatever key leaves the view, the list comes back as it was, with nothing of the key left.
TEST_F(ActionsTest, AnyKeyReturnsFromTheViewToTheSameList) {
  // Each case gives a book size, the keys that make a record current, and that record's number.
  struct Case {
    int records;
    keys::KeyList toRecord;
    int current;
  };
  const Case cases[] = {
      {20, {Home, Down, Down, Down, Down, Down, Down}, 7},  // highlight on row 16
      {20, {End}, 20},                                       // the last page, row 24
      {5, {Up, Up}, 3},
  };
  const keys::KeyList leavingKeys = {Up, Down, Home, End, PgUp, PgDn, F1, keys::Left, Ins, Enter, Esc, ' ', 'x', '7'};
  for (const Case& c : cases) {
    WriteBook(c.records);
    // FreshList draws the list at that record without a key; this is the screen the view must give
    // back.
    const video::Memory list = FreshList(c.current);
    for (int key : leavingKeys) {
      SCOPED_TRACE(std::to_string(c.records) + " records, leaving key " + std::to_string(key));
      // Ins opens the view on the current record and `key` closes it, so the screen compared is
      // the list waiting for its next key.
      EXPECT_TRUE(SameScreen(ScreenAfter("%B", c.toRecord + keys::KeyList{Ins, key}), list));
    }
  }
}

TEST_F(ActionsTest, HelpWindowAndItsRestore) {
  for (int records : {5, 20}) {
    SCOPED_TRACE(std::to_string(records) + " records");
    WriteBook(records);
    // The list after one Up is the screen the help window must restore.
    const video::Memory list = ScreenAfter("%B", {Up});
    ScreenAfter("%B", {Up, F1});
    EXPECT_EQ(RowText(8, 15, 24), "\xDA\xC4\xB4 Help \xC3");
    EXPECT_EQ(Attr(17, 8), 0x3F);
    EXPECT_EQ(RowText(10, 17, 47), "\x18 \x19 Space bar -Scroll Up / Down");
    EXPECT_EQ(RowText(15, 17, 56), "A..Z          -Take 1st Record of Letter");
    EXPECT_EQ(Attr(17, 12), 0x3E);
    EXPECT_EQ(Attr(30, 12), 0x30);
    EXPECT_EQ(RowText(17, 58, 58), "\xD9");
    EXPECT_EQ(Attr(14, 12), 0x08) << "the shadow darkens column 14";
    EXPECT_EQ(video::CursorColumn(), 49);
    EXPECT_EQ(video::CursorRow(), 2);
    EXPECT_TRUE(SameScreen(ScreenAfter("%B", {Up, F1, PgDn}), list)) << "the key is only read";
  }
}

TEST_F(ActionsTest, SearchOpensTheListAtTheRecordFound) {
  struct Case {
    int records;
    keys::KeyList typed;
    int current;
    int highlightRow;
  };
  // With "%G" the search prompt comes first; after Enter the list must be laid out exactly as a
  // fresh list at the record found.
  const Case cases[] = {
      {5, {Enter}, 1, 10},                                              // an empty text finds record 1
      {5, Text("i") + keys::KeyList{Enter}, FirstWithLetter('I', 5), 12},
      {45, Text("C") + keys::KeyList{Enter}, FirstWithLetter('C', 45), 9 + FirstWithLetter('C', 45)},
      {45, Text("17") + keys::KeyList{Enter}, 17, 24},
      {45, Text("99") + keys::KeyList{Enter, 'x', Enter}, 1, 10},  // nothing found: a fresh prompt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, current " + std::to_string(c.current));
    WriteBook(c.records);
    const video::Memory screen = ScreenAfter("%G", c.typed);
    EXPECT_EQ(HighlightedRows(), std::vector<int>{c.highlightRow});
    EXPECT_EQ(RecordOnRow(c.highlightRow), c.current);
    EXPECT_TRUE(SameScreen(screen, FreshList(c.current)));
  }
}

// After a one-page list the frame goes on with the next letter; after a paged list the
// program ends there.
TEST_F(ActionsTest, BrowseAndSearchHandOver) {
  struct Case {
    std::string launchSwitch;
    int records;
    keys::KeyList keys;
    int finalCurrent;  // 0: the screen is cleared
  };
  const Case cases[] = {
      {"%BG", 5, keys::KeyList{Esc} + Text("i") + keys::KeyList{Enter, Esc}, FirstWithLetter('I', 5)},
      {"%GB", 5, {Enter, Esc, Esc}, 5},
      {"%BG", 16, {Esc}, 0},
      {"%GB", 16, {Enter, Esc}, 0},
      {"%BB", 15, {Home, Esc, Esc}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launchSwitch + " with " + std::to_string(c.records) + " records");
    WriteBook(c.records);
    Restart();
    Keys(c.keys);
    EXPECT_EQ(Recview(c.launchSwitch), 0);
    // No key may be left unread, so the frame ran exactly as far as the script goes.
    EXPECT_EQ(display->KeysLeft(), 0);
    if (c.finalCurrent == 0) {
      // A paged list clears the screen on Esc, so the title-bar row is blank.
      EXPECT_EQ(RowText(2), std::string(80, ' '));
      continue;
    }
    EXPECT_NE(RowText(2).find("Record(s)"), std::string::npos) << "the list stays after Esc";
    EXPECT_EQ(RecordOnRow(HighlightedRows().at(0)), c.finalCurrent);
  }
}

TEST_F(ActionsTest, EmptyOrMissingDataFile) {
  // An empty data file stops at the start-up check's notice; the single 'x' dismisses it.
  support::WriteFile("VELDOR{}.DAT", "");
  Keys({'x'});
  EXPECT_EQ(Recview("%BG"), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  EXPECT_EQ(RowText(12, 30, 50), "File has No data yet.");
  EXPECT_EQ(RowText(13, 33, 48), "Press any key...");
  EXPECT_EQ(Char(1, 1), 0);
  // Blue background 1 and white text 15 give 15 + 16 * 1 = 0x1F.
  EXPECT_EQ(Attr(1, 1), 0x1F);
  EXPECT_EQ(Char(80, 25), 0);

  // The data file gone after the start-up check.
  Restart();
  // The file is removed after Restart and BrowseRecords is run directly, so the browse itself must
  // meet the missing file.
  std::filesystem::remove("VELDOR{}.DAT");
  // BrowseRecords runs without the launch frame here, so the colour file is opened first by hand.
  ASSERT_TRUE(colours::OpenColourFile());
  Keys({'x'});
  EXPECT_EQ(support::RunAction(recview::BrowseRecords), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
}

// A phone book the user may read but not write (shared, or on read-only media) is browsed
// and searched all the same.
TEST_F(ActionsTest, AReadOnlyPhoneBookCanBeViewed) {
  WriteBook(20);
  for (const char* name : {"VELDOR{}.DAT", "VELDOR{}.IDX", "VELDCOL.ORS"}) {
    // Only read bits are set, for owner, group and others alike.
    std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  }
  const auto viewedToTheEnd = [this](const char* launchSwitch, const keys::KeyList& keys) {
    return support::RunUnprivileged([&] {
      Keys(keys);
      try {
        Recview(launchSwitch);
      } catch (const headless::OutOfKeys&) {
        // Running out of keys means the list is waiting; the result is 0 only if its title bar
        // shows record 20 of 20.
        return RowText(2).find("Record(s)   20 /   20") != std::string::npos ? 0 : 1;
      }
      // A normal return means recview ended before its keys did.
      return 2;
    });
  };
  EXPECT_EQ(viewedToTheEnd("%B", {End}), 0);
  // The search for "20" must also open the list at the last record.
  EXPECT_EQ(viewedToTheEnd("%G", Text("20") + keys::KeyList{Enter}), 0);
}

}  // namespace

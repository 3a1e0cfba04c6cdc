// The browse list: its screen and rows, the keys of both loops, the letter jump, Esc, and a
// phone book of 100,000 records.
#include "recview/browse.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "common/scrutil.h"
#include "platform/textscreen.h"
#include "tests/support/filefaults.h"
#include "tests/recview_fixture.h"

namespace {

using namespace recviewtest;
using keys::Down;
using keys::End;
using keys::Esc;
using keys::Home;
using keys::Ins;
using keys::PgDn;
using keys::PgUp;
using keys::Up;
using support::Attr;
using support::Char;
using support::RowText;

class ListTest : public RecviewTest {
 protected:
  // The title bar's number, the highlighted row and the screen a fresh list at `current`
  // would show.
  void ExpectListAt(const video::Memory& screen, int current, int highlightRow) {
    EXPECT_EQ(RowText(2, 49, 52), scrutil::PadText(std::to_string(current), 4, ' '));
    EXPECT_EQ(HighlightedRows(), std::vector<int>{highlightRow});
    EXPECT_EQ(RecordOnRow(highlightRow), current);
    EXPECT_TRUE(SameScreen(screen, FreshList(current)));
  }
};

TEST_F(ListTest, HeaderRowsAndBars) {
  WriteBook(3);
  ScreenAfter("%B", {});
  EXPECT_EQ(RowText(1, 1, 25), " Wednesday, Sep 30, 1992 ");
  EXPECT_EQ(Attr(2, 1), 112);
  EXPECT_EQ(Attr(80, 1), 112);
  EXPECT_EQ(Char(1, 3), 178);
  EXPECT_EQ(Attr(80, 8), 0x10);
  EXPECT_EQ(RowText(2), " Browse \xBA    F1 -Help     \xBA  Record(s)   3 /    3     \xBA    Esc -Return to Menu  ");
  EXPECT_EQ(Attr(2, 2), 0x2F);
  EXPECT_EQ(Attr(14, 2), 0x2C);
  EXPECT_EQ(Attr(27, 2), 47);
  EXPECT_EQ(Attr(42, 2), 32);
  EXPECT_EQ(Attr(44, 2), 0x2F);
  EXPECT_EQ(Attr(49, 2), 46);
  EXPECT_EQ(Attr(55, 2), 0x2F);
  EXPECT_EQ(Attr(60, 2), 0x2C);
  EXPECT_EQ(RowText(9), "   First name      Last name                Telephone          Extension        ");
  EXPECT_EQ(Attr(4, 9), 0x2F);
  EXPECT_EQ((Attr(1, 25) >> 4) & 7, 2) << "the bottom bar in the title-bar colour";
  EXPECT_EQ(RowText(10, 1, 69), recview::ListRowText(RecordOf(1, 3)));
  EXPECT_EQ(RecordsOnRows(), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(HighlightedRows(), std::vector<int>{12});
  EXPECT_EQ(Attr(80, 10), NormalAttr) << "the line is cleared to its end in the list colours";
  EXPECT_EQ(Attr(1, 24), NormalAttr);
  EXPECT_EQ(video::CursorColumn(), 50);

  // A green list makes the title bars blue.
  std::vector<int> colours(17, 0);
  colours[15] = 2;
  support::WriteColourFile(17, colours);
  ScreenAfter("%B", {});
  EXPECT_EQ(Attr(4, 9), 0x1F);
  EXPECT_EQ((Attr(1, 25) >> 4) & 7, 1);
}

TEST_F(ListTest, RowFieldsAreFittedToTheirColumns) {
  phonefile::PhoneRecord full = records::Make(std::string(20, 'L'), "Alexandria");
  full.Telephone.Assign("(0049) 3012-3456");
  full.Extension.Assign("1234");
  phonefile::PhoneRecord damaged = records::Make("Short", "Ann");
  damaged.Extension.length = 255;  // a length byte beyond the field gives the whole field
  damaged.Extension.chars = {'9', '8', '7', '6'};
  struct Case {
    phonefile::PhoneRecord record;
    std::string row;
  };
  const Case cases[] = {
      {full, "   Alexandria      LLLLLLLLLLLLLLLLLLLL     (0049) 3012-3456     1234"},
      {damaged, "   Ann             Short                                         9876"},
      {phonefile::PhoneRecord{}, std::string(69, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(recview::ListRowText(c.record), c.row);
}

// Bell, backspace, line feed and carriage return in a damaged record stand in their cells.
TEST_F(ListTest, ControlBytesOfARecordAreShownNotActedOn) {
  std::vector<phonefile::PhoneRecord> book;
  for (int k = 1; k <= 16; ++k) book.push_back(RecordOf(k, 16));
  book[14].LastName.Assign("A\aB\bC\nD\rE");
  book[14].Telephone.Assign("\r\n\a");
  records::WriteBook(book);

  const video::Memory first = ScreenAfter("%B", {});
  EXPECT_EQ(RowText(24, 20, 30), "A\aB\bC\nD\rE  ");
  EXPECT_EQ(RowText(24, 45, 48), "\r\n\a ");
  EXPECT_EQ(RowText(23, 1, 69), recview::ListRowText(book[13]));
  EXPECT_EQ(Attr(69, 24), HighlightAttr);
  EXPECT_EQ(display->Bells(), 0);
  // Scrolling re-colours the damaged row from the screen.
  ExpectListAt(ScreenAfter("%B", {Down}), 16, 24);
  EXPECT_EQ(RowText(23, 20, 30), "A\aB\bC\nD\rE  ");
  EXPECT_EQ(Attr(30, 23), NormalAttr);
  EXPECT_EQ(display->Bells(), 0);
  EXPECT_TRUE(SameScreen(ScreenAfter("%B", {Down, Up}), first));
}

struct Step {
  int key;
  int current;
};

struct Walk {
  int records;
  std::vector<Step> steps;
};

// After every key the screen is the one a fresh list at the new current record shows.
TEST_F(ListTest, SinglePageKeysMoveOnlyTheHighlight) {
  const Walk walks[] = {
      {1, {{Up, 1}, {Down, 1}, {' ', 1}, {PgUp, 1}, {PgDn, 1}, {Home, 1}, {End, 1}}},
      {15, {{Down, 15}, {Up, 14}, {' ', 15}, {Home, 1}, {Up, 1}, {Down, 2}, {End, 15}, {PgUp, 15}, {keys::Left, 15}}},
  };
  for (const Walk& walk : walks) {
    WriteBook(walk.records);
    keys::KeyList pressed;
    ExpectListAt(ScreenAfter("%B", pressed), walk.records, 9 + walk.records);
    for (const Step& step : walk.steps) {
      pressed.push_back(step.key);
      SCOPED_TRACE(std::to_string(walk.records) + " records, key " + std::to_string(pressed.size()));
      ExpectListAt(ScreenAfter("%B", pressed), step.current, 9 + step.current);
    }
  }
}

// The page rule: the first page while the current record is on it, else the fifteen
// records that end with it, the current one on row 24.
TEST_F(ListTest, PagedKeysFollowThePageRule) {
  const Walk walks[] = {
      {16, {{Down, 16}, {Up, 15}, {Up, 14}, {Down, 15}, {Down, 16}, {Down, 16}, {' ', 16}, {Home, 1}, {Up, 1}}},
      {20, {{PgDn, 20}, {PgUp, 1}, {End, 20}, {Down, 20}, {PgDn, 20}, {Up, 19}, {Home, 1}, {Down, 2}}},
      {30, {{PgDn, 30}, {PgDn, 30}, {Up, 29}, {PgUp, 1}, {PgUp, 1}, {End, 30}, {Home, 1}}},
      {40, {{PgDn, 30}, {Down, 31}, {PgDn, 40}, {PgUp, 25}, {PgUp, 1}, {PgDn, 30}, {Up, 29}, {Up, 28},
            {Up, 27}, {Up, 26}, {Up, 25}, {PgUp, 1}}},
      {45, {{End, 45}, {PgUp, 30}, {PgUp, 1}, {PgDn, 30}, {PgDn, 45}, {Up, 44}, {PgUp, 29}, {Down, 30},
            {PgUp, 1}, {Down, 2}}},
  };
  for (const Walk& walk : walks) {
    WriteBook(walk.records);
    keys::KeyList pressed;
    for (const Step& step : walk.steps) {
      pressed.push_back(step.key);
      SCOPED_TRACE(std::to_string(walk.records) + " records, key " + std::to_string(pressed.size()));
      const video::Memory screen = ScreenAfter("%B", pressed);
      if (step.current <= recview::PageRows) {
        EXPECT_EQ(RecordsOnRows(), Range(1, 15));
        ExpectListAt(screen, step.current, 9 + step.current);
      } else {
        EXPECT_EQ(RecordsOnRows(), Range(step.current - 14, step.current));
        ExpectListAt(screen, step.current, recview::ListBottom);
      }
    }
  }
}

TEST_F(ListTest, PagedListStartsOnTheLastRowOfTheFirstPage) {
  WriteBook(16);
  ExpectListAt(ScreenAfter("%B", {}), 15, 24);
  EXPECT_EQ(RecordsOnRows(), Range(1, 15));
}

// Up on record 1 writes its row again and leaves the number in the title bar alone.
TEST_F(ListTest, HomeThenUpKeepsTheHeaderNumber) {
  WriteBook(20);
  ScreenAfter("%B", {Home});
  EXPECT_EQ(video::CursorColumn(), 50) << "after the number just written";
  const video::Memory home = video::Bytes();
  EXPECT_TRUE(SameScreen(ScreenAfter("%B", {Home, Up}), home));
  EXPECT_EQ(video::CursorColumn(), 49);
  EXPECT_EQ(video::CursorRow(), 2);
}

TEST_F(ListTest, LetterJump) {
  struct Case {
    int records;
    keys::KeyList keys;
    int current;
    int bells;
  };
  const Case cases[] = {
      {10, {'e'}, FirstWithLetter('E', 10), 0},
      {10, {'E'}, FirstWithLetter('E', 10), 0},
      {10, {'b'}, 10, 1},   // no B among A, C, E ...
      {10, {'z'}, 10, 1},
      {45, {End, 'c'}, FirstWithLetter('C', 45), 0},  // from the last page to the first
      {45, {'P'}, FirstWithLetter('P', 45), 0},       // to a page of its own
      {45, {End, 'x'}, 45, 1},
      {45, {Home, '1'}, 1, 0},  // digits are no letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, last key " + std::to_string(c.keys.back()));
    WriteBook(c.records);
    const video::Memory screen = ScreenAfter("%B", c.keys);
    EXPECT_EQ(display->Bells(), c.bells);
    const bool firstPage = c.records <= recview::PageRows || c.current <= recview::PageRows;
    ExpectListAt(screen, c.current, firstPage ? 9 + c.current : recview::ListBottom);
  }
}

// Letters typed ahead or pasted make one jump, to the last letter: no beep for those before
// it, and a key of another kind after them still acts.
TEST_F(ListTest, PastedLettersMakeOneJumpToTheLast) {
  struct Case {
    int records;
    keys::KeyList keys;
    int current;
  };
  const Case cases[] = {
      {45, {'z', 'y', 'x', 'u', 'w', 'v', 'p'}, FirstWithLetter('P', 45)},
      {45, {'z', 'z', 'e', Down}, FirstWithLetter('E', 45) + 1},
      {10, {'z', 'z', 'z', 'c'}, FirstWithLetter('C', 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records");
    WriteBook(c.records);
    const video::Memory screen = ScreenAfter("%B", c.keys);
    EXPECT_EQ(display->Bells(), 0);
    const bool firstPage = c.records <= recview::PageRows || c.current <= recview::PageRows;
    ExpectListAt(screen, c.current, firstPage ? 9 + c.current : recview::ListBottom);
  }
}

// A line beyond the last record (an index longer than the data file) is never followed.
TEST_F(ListTest, LetterJumpBeyondTheLastRecordBeeps) {
  WriteBook(20);
  support::WriteFile("VELDOR{}.IDX", support::ReadFile("VELDOR{}.IDX") + "!21   !Zed\r\n");
  const video::Memory screen = ScreenAfter("%B", {End, 'z'});
  EXPECT_EQ(display->Bells(), 1);
  ExpectListAt(screen, 20, 24);
}

TEST_F(ListTest, LetterJumpWithoutIndexEndsWithTheErrorBox) {
  WriteBook(20);
  std::filesystem::remove("VELDOR{}.IDX");
  Keys({'a', Down, 'x'});  // Down, typed ahead, is read with the jump and lost when the box ends it
  ASSERT_TRUE(colours::OpenColourFile());
  phonefile::DataFile data;
  ASSERT_TRUE(data.Open());
  EXPECT_EQ(support::RunAction([&] { recview::BrowseFrom({data, 20, 15}); }), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
  EXPECT_EQ(display->KeysLeft(), 0);
}

TEST_F(ListTest, EscLeavesAOnePageListStandingAndClearsAPagedOne) {
  WriteBook(15);
  const video::Memory list = ScreenAfter("%B", {Down, Up});
  Restart();
  Keys({Down, Up, Esc});
  EXPECT_EQ(Recview("%B"), 0);
  EXPECT_TRUE(SameScreen(video::Bytes(), list));

  WriteBook(16);
  Restart();
  Keys({Down, Esc});
  EXPECT_EQ(Recview("%B"), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  for (int y = 1; y <= video::Rows; ++y) {
    ASSERT_EQ(RowText(y), std::string(80, ' ')) << "row " << y;
    ASSERT_EQ(Attr(80, y), NormalAttr) << "row " << y;
  }
}

// Counts and record numbers beyond what the old four-column field held.
// Six-digit numbers fit between the title bar's double bars: the count moves left into the
// blanks after the label, and no number covers the closing bar.
TEST_F(ListTest, HundredThousandRecords) {
  constexpr int Count = 100000;
  WriteBook(Count);
  ScreenAfter("%B", {});
  EXPECT_EQ(RowText(2, 27, 56), "\xBA  Record(s) 100000 / 15    \xBA ");
  EXPECT_EQ(RecordsOnRows(), Range(1, 15));

  ScreenAfter("%B", {End});
  EXPECT_EQ(RowText(2, 27, 56), "\xBA  Record(s) 100000 / 100000\xBA ");
  EXPECT_EQ(RecordsOnRows(), Range(Count - 14, Count));
  EXPECT_EQ(HighlightedRows(), std::vector<int>{24});

  ScreenAfter("%B", {End, Up, PgUp, Home});
  EXPECT_EQ(RowText(2, 40, 57), "100000 / 1     \xBA  ") << "no digit of a longer number stays";
  EXPECT_EQ(HighlightedRows(), std::vector<int>{10});

  const int firstT = FirstWithLetter('T', Count);
  ScreenAfter("%B", {'t', Down});
  EXPECT_EQ(RowText(2, 49, 55), std::to_string(firstT + 1) + " \xBA");
  EXPECT_EQ(RecordsOnRows(), Range(firstT + 1 - 14, firstT + 1));
}

// Up to eight digits, the label, the count, "/" and the current number stand between "-Help"
// and the closing bar, each whole.
TEST_F(ListTest, TheTitleBarHoldsCountsOfEveryLength) {
  ASSERT_TRUE(colours::OpenColourFile());
  phonefile::DataFile data;
  for (const phonefile::RecordNumber count : {9, 99999, 100000, 1000000, 12345678}) {
    SCOPED_TRACE(count);
    const recview::BrowseList list{data, count, count};
    recview::DrawBrowseHeader(list);
    recview::ShowCurrentNumber(list);
    EXPECT_EQ(RowText(2, 17, 21), "-Help");
    EXPECT_EQ(RowText(2, 55, 55), "\xBA");
    std::string middle = RowText(2, 22, 54);
    const std::string label = "\xBA  Record(s) ";
    ASSERT_NE(middle.find(label), std::string::npos);
    middle = middle.substr(middle.find(label) + label.size());
    middle.erase(0, middle.find_first_not_of(' '));
    const std::string number = std::to_string(count);
    EXPECT_EQ(middle.substr(0, number.size() + 3), number + " / ");
    EXPECT_EQ(middle.substr(middle.find_first_not_of(' ', number.size() + 3), number.size()), number);
  }
}

// Keys from a script; before the last one is read, another program replaces the phone book.
class ScreenBesideAWriter final : public platform::TextScreen {
 public:
  ScreenBesideAWriter(const keys::KeyList& keys, std::function<void()> write) : write_(std::move(write)) {
    keys_.AddKeys(keys);
  }
  void Show() override {}
  int ReadKey() override {
    if (keys_.KeysLeft() == 1 && write_) std::exchange(write_, nullptr)();
    return keys_.ReadKey();
  }
  void Bell() override {}
  void Release() override {}
  void Retake() override {}

 private:
  headless::Screen keys_;
  std::function<void()> write_;
};

// As an import does it: a new data file and index, each renamed over the old one.
void ReplaceBook(const std::vector<phonefile::PhoneRecord>& book) {
  support::WriteFile("NEW.DAT", records::Bytes(book));
  std::filesystem::rename("NEW.DAT", std::string(phonefile::DataFileName));
  std::vector<std::string> names;
  for (const phonefile::PhoneRecord& record : book) names.push_back(record.LastName.Text());
  std::string index;
  for (const std::string& line : records::IndexFor(names)) index += line + "\r\n";
  support::WriteFile("NEW.IDX", index);
  std::filesystem::rename("NEW.IDX", std::string(phonefile::IndexFileName));
}

// recview running while an import adds names before the current ones: the next letter jump
// lands on the record it names in the book there now, and the list shows that book.
TEST_F(ListTest, ALetterJumpAfterAnotherProgramReplacedTheBookFollowsTheNewBook) {
  struct Case {
    const char* what;
    int records;
    int added;  // names "Aa..." before all the others
  };
  const Case cases[] = {
      {"a paged list", 45, 1},
      {"a one-page list that grows past a page", 10, 8},
      {"a one-page list that stays on one page", 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBook(c.records);
    std::vector<phonefile::PhoneRecord> book;
    for (int k = 1; k <= c.added; ++k) book.push_back(records::Make("Aa" + std::to_string(k), "New"));
    for (int k = 1; k <= c.records; ++k) book.push_back(RecordOf(k, c.records));
    const int firstE = FirstWithLetter('E', c.records);
    Restart();
    platform::Screen::Install(std::make_unique<ScreenBesideAWriter>(keys::KeyList{'e', 'e'}, [&] { ReplaceBook(book); }));
    EXPECT_THROW(Recview("%B"), headless::OutOfKeys);
    const int current = firstE + c.added;
    const std::string count = std::to_string(c.records + c.added) + " / ";
    EXPECT_EQ(RowText(2, 42, 41 + static_cast<int>(count.size())), count);
    EXPECT_EQ(RowText(2, 49, 52), scrutil::PadText(std::to_string(current), 4, ' '));
    EXPECT_EQ(HighlightedRows(), std::vector<int>{9 + current});
    EXPECT_EQ(RecordOnRow(9 + current), firstE) << "the record of the first E name";
    EXPECT_EQ(RowText(9 + current, 20, 20), "E");
    EXPECT_EQ(RowText(recview::ListTop, 4, 6), "New") << "the names added head the page";
  }
}

// Written long enough ago that a later write must change their times, as a book the import
// finished a while before.
void SettleBook() {
  for (const std::string_view name : {phonefile::DataFileName, phonefile::IndexFileName}) {
    const std::string path(name);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
  }
}

bool TouchesIndex(const std::vector<std::string>& operations) {
  return std::any_of(operations.begin(), operations.end(), [](const std::string& operation) {
    return operation.ends_with(phonefile::IndexFileName);
  });
}

// An import replaces the book while the list waits for a key: the index is checked in the
// user's pause, so the letter jump after it reads no index and lands in the new book.
TEST_F(ListTest, TheIndexIsCheckedWhileTheListWaitsSoTheNextLetterJumpReadsNoIndex) {
  constexpr int Records = 45;
  WriteBook(Records);
  SettleBook();
  std::vector<phonefile::PhoneRecord> book{records::Make("Aa", "New")};
  for (int k = 1; k <= Records; ++k) book.push_back(RecordOf(k, Records));
  const int firstE = FirstWithLetter('E', Records);
  Restart();
  Keys({'e'});
  display->AddPause([&] {
    ReplaceBook(book);
    SettleBook();
  });
  display->AddPause(filefaults::RecordOperations);
  Keys({'e'});
  EXPECT_THROW(Recview("%B"), headless::OutOfKeys);
  const std::vector<std::string> operations = filefaults::StopRecording();
  EXPECT_FALSE(TouchesIndex(operations)) << "the jump checked the index itself";
  EXPECT_FALSE(operations.empty()) << "the jump read the rows it shows";
  EXPECT_EQ(RowText(2, 49, 52), scrutil::PadText(std::to_string(firstE + 1), 4, ' '));
  EXPECT_EQ(RecordOnRow(HighlightedRows().at(0)), firstE) << "the record of the first E name, in the new book";
}

// Every file operation that fails ends the program with exit code 0 or the run time's report.
TEST_F(ListTest, FailedFileOperationsEndTheProgram) {
  EXPECT_TRUE(FailEachFileOperation(
      [] { return Recview("%B"); },
      [this] {
        WriteBook(20);
        Keys({Down, PgDn, 'c', Ins, 'x', keys::F1, 'x', Up, Esc});
      },
      [](int exitCode) {
        EXPECT_NE(exitCode, -1) << "the run asked for a key after its last";
        return exitCode == 0;
      }));
}

}  // namespace

// The menu: its screen, its keys, the programs it starts and how their ends are told.
#include "veldorin/menu.h"

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "common/phonefile.h"
#include "platform/video.h"
#include "tests/support/records.h"
#include "tests/veldorin_fixture.h"
#include "veldorin/status.h"

namespace {

using namespace veldorintest;
using keys::Down;
using keys::End;
using keys::Enter;
using keys::Esc;
using keys::F1;
using keys::Home;
using keys::Up;
using keys::operator+;
using support::Attr;
using support::RowText;

// The item's full width of 24 columns from column 29, trailing spaces included.
std::string ItemText(int row) { return RowText(row, ItemColumn, ItemColumn + ItemWidth - 1); }
// Columns 16 to 77 make 62 columns, the width every value below is padded to.
std::string Value(int row) { return RowText(row, ValueColumn, 77); }
std::string Padded(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

TEST_F(VeldorinTest, ShowsItemsRecordsFolderAndKeys) {
  records::WritePhoneBook({"Abbott", "Baker", "Carter"});
  Keys({Esc});
  // The data folder lies under the given home, so the folder line must show it shortened with ~.
  menu::RunMenu({"/home/ann/.local/share/veldorin", {programs}, "/home/ann"});
  const std::vector<std::pair<int, std::string>> items = {
      {5, " Insert records"}, {6, " Delete a record"}, {7, " Edit a record"}, {9, " Browse"},  {10, " Search"},
      {12, " Sort and print"}, {13, " Title screen"},  {14, " Address book sync"}, {15, " Colours"}, {16, " Quit"}};
  for (const auto& [row, text] : items) EXPECT_EQ(ItemText(row), Padded(text, ItemWidth)) << row;
  EXPECT_EQ(HighlightedRow(), InsertRow);
  EXPECT_EQ(Attr(ItemColumn + 1, InsertRow), 0x0C) << "the highlighted item's letter in light red";
  EXPECT_EQ(Attr(ItemColumn + 1, 6), 0x74) << "a letter in red";
  EXPECT_EQ(Attr(ItemColumn + 2, 6), NormalItem);
  // Column 39: the item text starts at column 29 with a space, and 'p' is its eleventh character,
  // the key that starts Sort and print.
  EXPECT_EQ(Attr(ItemColumn + 10, 12), 0x74) << "the p of Sort and print";
  EXPECT_EQ(Value(RecordsRow), Padded("3 records", 62));
  EXPECT_EQ(Value(FolderRow), Padded("~/.local/share/veldorin", 62));
  // The item row describes the highlighted item: its program, its switch and what it does.
  EXPECT_EQ(Value(ItemRow), Padded("recedit %A  types in new records and sorts them in", 62));
  EXPECT_EQ(RowText(25, 1, 9), " F1 -Help");
  EXPECT_EQ(RowText(25, 66, 74), "Esc -Quit");
  EXPECT_FALSE(video::CursorVisible());
}

TEST_F(VeldorinTest, ArrowsHomeAndEndMoveTheHighlightAcrossTheLines) {
  struct Case {
    keys::KeyList moves;
    int row;
  };
  // Blank rows 8 and 11 are skipped, so three Downs go 6, 7, 9 and five reach 12. Up from Insert
  // wraps to Quit, and ten Downs pass all ten items back to Insert. In the last case, keys with no
  // meaning leave the highlight where it was.
  const Case cases[] = {
      {{Down}, 6},
      {{Down, Down, Down}, 9},
      {{Down, Down, Down, Down, Down}, 12},
      {{Up}, QuitRow},
      {{Up, Up}, 15},
      {{Down, Down, Down, Down, Down, Down, Down, Down, Down, Down}, InsertRow},
      {{End}, QuitRow},
      {{End, Home}, InsertRow},
      {{'x', '7', ' ', keys::Left, keys::PgDn}, InsertRow},
  };
  for (const Case& c : cases) {
    Restart();
    // Esc comes last so the menu ends on the final key.
    RunMenu(c.moves + keys::KeyList{Esc});
    EXPECT_EQ(HighlightedRow(), c.row) << "after " << c.moves.size() << " moves to row " << c.row;
    EXPECT_EQ(Calls(), "");
  }
}

TEST_F(VeldorinTest, EachItemStartsItsProgramWithItsSwitchInThePhoneBooksFolder) {
  for (const char* program : {"recedit", "recview", "recsort", "splash"}) StandIn(program);
  struct Case {
    keys::KeyList keys;
    std::string program;
    std::string launchSwitch;
  };
  // Letters work in either case and pick their item wherever the highlight is. Browse and Search
  // both start recview with different switches, while Search and Title screen share %G.
  const Case cases[] = {
      {{Enter}, "recedit", "%A"},
      {{'d'}, "recedit", "%D"},
      {{Down, Down, Enter}, "recedit", "%E"},
      {{'E'}, "recedit", "%E"},
      {{'b'}, "recview", "%B"},
      {{'S'}, "recview", "%G"},
      {{'p'}, "recsort", "%S"},
      {{'t'}, "splash", "%G"},
  };
  for (const Case& c : cases) {
    Restart();
    // The log is emptied so that each case sees only its own start.
    support::WriteFile("calls", "");
    RunMenu(c.keys + keys::KeyList{Esc});
    // CallOf ends in 1, the keep-screen setting these programs are started with.
    EXPECT_EQ(Calls(), CallOf(c.program, c.launchSwitch));
    // The display is released exactly once, around the one program start.
    EXPECT_EQ(display->Releases(), 1) << "the terminal is lent for the program";
  }
}

TEST_F(VeldorinTest, TheRecordCountFollowsWhatAProgramDid) {
  records::WritePhoneBook({"Abbott"});
  // One record at first; the 608 zero bytes are two more records of 304 bytes, so the count must
  // read 3 once the program returns.
  StandIn("recedit", "head -c 608 /dev/zero >> 'VELDOR{}.DAT'");
  RunMenu({'i', Esc});
  EXPECT_EQ(Value(RecordsRow), Padded("3 records", 62));
  // The highlight stays on the item that was run.
  EXPECT_EQ(HighlightedRow(), InsertRow);
}

TEST_F(VeldorinTest, RecordCountText) {
  // Records are 304 bytes, so 2 * 304 + 10 bytes are two records and a 10-byte damaged end; an
  // empty file counts like a missing one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "no records yet"},
      {std::string(304, ' '), "1 record"},
      {std::string(3 * 304, ' '), "3 records"},
      {std::string(2 * 304 + 10, ' '), "2 records, and a damaged end"},
  };
  EXPECT_EQ(status::RecordCountText(), "no records yet") << "without a data file";
  for (const auto& [bytes, text] : cases) {
    support::WriteFile(std::string(phonefile::DataFileName), bytes);
    EXPECT_EQ(status::RecordCountText(), text);
  }
  fs::remove(std::string(phonefile::DataFileName));
  // A directory in the data file's place cannot be counted, and the system's error text is shown.
  fs::create_directory(std::string(phonefile::DataFileName));
  EXPECT_EQ(status::RecordCountText(), "cannot be counted: Is a directory");
}

// Reports start at row 10, and one row stays free after the last line, so two lines on rows 10 and
// 11 put the prompt on row 13.
void ExpectReport(const std::vector<std::string>& lines) {
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const int row = ReportRow + static_cast<int>(line);
    EXPECT_EQ(TextAt(ReportColumn, row, lines[line]), lines[line]);
    EXPECT_EQ(Attr(ReportColumn, row), 0x4E) << "yellow on red";
  }
  EXPECT_EQ(TextAt(ReportColumn, ReportRow + static_cast<int>(lines.size()) + 1, "Press any key ..."),
            "Press any key ...");
}

TEST_F(VeldorinTest, AProgramThatEndsWithAnErrorIsExplainedAndTheMenuGoesOn) {
  struct Case {
    std::string program;
    int letter;
    std::string body;
    std::vector<std::string> lines;
  };
  // Codes 5, 100 and 101 are called run-time errors and explained, while exit 1 is explained per
  // program. An unknown code such as 42 gets no second line. SIGSEGV and SIGTERM are explained,
  // but SIGUSR1 is only named.
  const Case cases[] = {
      {"recedit", 'i', "exit 5",
       {"Insert records stopped with run-time error 5:", "a file or the folder may not be read or written."}},
      {"recview", 'b', "exit 100",
       {"Browse stopped with run-time error 100:", "a file could not be read, or is too short."}},
      {"recedit", 'e', "exit 101",
       {"Edit a record stopped with run-time error 101:", "a file could not be written: is the disk full?"}},
      {"recsort", 'p', "exit 1", {"Sort and print ended with exit code 1:", "it could not use this terminal."}},
      {"splash", 't', "exit 1",
       {"Title screen ended with exit code 1:", "graphics cannot start: no window, no terminal pictures."}},
      {"recview", 's', "exit 42", {"Search ended with exit code 42."}},
      {"recedit", 'd', "kill -SEGV $$", {"Delete a record was stopped by SIGSEGV:", "it crashed."}},
      {"recedit", 'd', "kill -TERM $$", {"Delete a record was stopped by SIGTERM:", "it was told to end."}},
      {"recedit", 'd', "kill -USR1 $$", {"Delete a record was stopped by SIGUSR1."}},
  };
  for (const Case& c : cases) {
    // Names the failing case by its script body, since several cases share a program.
    SCOPED_TRACE(c.body);
    Restart();
    StandIn(c.program, c.body);
    ScreenAfter({c.letter});
    ExpectReport(c.lines);
    // Any key closes the report on the menu as a program that ended well leaves it.
    const video::Memory afterReport = FreshScreenAfter({c.letter, ' ', Esc});
    StandIn(c.program, "exit 0");
    // The menu after a failure and a dismissed report must match, byte for byte, the one after a
    // program that ended well.
    EXPECT_TRUE(FreshScreenAfter({c.letter, Esc}) == afterReport);
  }
}

TEST_F(VeldorinTest, AProgramThatCannotBeFoundOrStartedIsReported) {
  ScreenAfter({'b'});
  ExpectReport({"recview was not found beside veldorin or on PATH:", "the phone book's programs belong together."});
  Restart();
  StandIn("recview");
  ::chmod((programs / "recview").c_str(), 0644);
  ScreenAfter({'b'});
  ExpectReport({"recview was not found beside veldorin or on PATH:", "the phone book's programs belong together."});
  Restart();
  // An executable whose interpreter is missing is found but cannot start, so the report names the
  // item and gives the system's error text.
  std::ofstream(programs / "recview") << "#!/no/such/shell\n";
  ::chmod((programs / "recview").c_str(), 0755);
  ScreenAfter({'b'});
  ExpectReport({"Browse could not be started:", "No such file or directory."});
}

// A Ctrl-C reaches every program of the terminal's foreground: the menu leaves it to the
// program it waits for.
TEST_F(VeldorinTest, AnInterruptWhileAProgramRunsIsTheProgramsAlone) {
  StandIn("recedit", "kill -INT $PPID; exit 0");
  RunMenu({'i', Esc});
  EXPECT_EQ(Calls(), CallOf("recedit", "%A"));
}

TEST_F(VeldorinTest, HelpShowsWhatEachItemDoesAndGoesAway) {
  // Help lists the items from Insert records on, each with its program and switch, though the
  // second item is highlighted.
  ScreenAfter({Down, F1});
  EXPECT_EQ(RowText(3, 6, 13), "\xB4 Help \xC3");
  EXPECT_EQ(RowText(5, 7, 20), "Insert records");
  EXPECT_EQ(RowText(5, 23, 32), "recedit %A");
  EXPECT_EQ(RowText(10, 23, 32), "recsort %S");
  EXPECT_EQ(TextAt(35, 14, "leaves the phone book"), "leaves the phone book");
  EXPECT_EQ(Attr(7, 5), 0x3E) << "yellow on the help windows' background, cyan at first";
  EXPECT_EQ(Attr(23, 5), 0x30) << "in the help windows' text colour, black at first";
  // PgDn inside help and then Esc must leave the menu exactly as it is with no help at all.
  const video::Memory afterHelp = FreshScreenAfter({Down, F1, keys::PgDn, Esc});
  EXPECT_TRUE(FreshScreenAfter({Down, Esc}) == afterHelp);
}

TEST_F(VeldorinTest, EscQAndQuitLeave) {
  // End then Enter picks Quit, the last item.
  const keys::KeyList ways[] = {{Esc}, {'q'}, {'Q'}, {End, Enter}};
  for (const keys::KeyList& leave : ways) {
    Restart();
    RunMenu(leave);
  }
  EXPECT_EQ(Calls(), "");
}

TEST_F(VeldorinTest, AFolderOfAnyBytesShowsSafely) {
  // An escape sequence, a tab, a two-byte UTF-8 letter and a byte that is not UTF-8 at all.
  const std::string odd = "/data/\x1b[2J\tbook/caf\xC3\xA9/\xFF";
  Keys({Esc});
  menu::RunMenu({odd, {programs}, nullptr});
  // Control bytes and the invalid byte become ?, and the UTF-8 letter becomes a single byte of the
  // screen's code page, so no raw byte reaches the terminal.
  EXPECT_EQ(Value(FolderRow), Padded("/data/?[2J?book/caf\x82/?", 62));
}

TEST(ShownPath, HomeControlBytesUtf8AndLength) {
  struct Case {
    std::string path;
    const char* home;
    std::size_t room;
    std::string shown;
  };
  // A trailing slash on the home still matches, and a path sharing only a prefix of the home's
  // name is left whole. Control bytes, 0x7F and 0x9B included, become ?, and an unfinished UTF-8
  // sequence gives one ? per byte. A long path keeps ... and the last whole components that fit,
  // 12 columns here; when none fits, it keeps the last bytes, "def" in 3.
  const Case cases[] = {
      {"/home/ann/.local/share/veldorin", "/home/ann", 62, "~/.local/share/veldorin"},
      {"/home/ann", "/home/ann/", 62, "~"},
      {"/home/anne/book", "/home/ann", 62, "/home/anne/book"},
      {"/srv/book", nullptr, 62, "/srv/book"},
      {"/a\x07" "b\x7F\x9B", nullptr, 62, "/a?b??"},
      {"/\xE2\x94\x80\xF0\x9F\x93\x9E", nullptr, 62, "/\xC4?"},  // the code page has the line, not the phone
      {"/M\xC3\xBCller/Do\xC3\xAFs/Gr\xC3\xB6\xC3\x9F\x65/\xC3\x89mile", nullptr, 62, "/M\x81ller/Do\x8Bs/Gr\x94\xE1" "e/\x90mile"},
      {"/\xE2\x94", nullptr, 62, "/??"},
      {"/very/long/path/to/the/book", nullptr, 12, ".../the/book"},
      {"/abcdef", nullptr, 3, "def"},
  };
  for (const Case& c : cases) {
    // The path in the message names the failing case.
    EXPECT_EQ(status::ShownPath(c.path, c.home, c.room), c.shown) << c.path;
  }
}

}  // namespace

namespace veldorintest {
namespace {

// A damaged end would be dropped by the next change of the phone book: the menu offers to
// set it aside, at its start and after a program that left one; the fragment is saved in a
// file of its own, never deleted, and the records are whole again.
TEST_F(VeldorinTest, ADamagedEndIsSetAsideWhenTheUserAgrees) {
  records::WritePhoneBook({"Abbott", "Baker"});
  const std::string whole = support::ReadFile(std::string(phonefile::DataFileName));
  support::WriteFile(std::string(phonefile::DataFileName), whole + "fragment");
  ScreenAfter({});
  // The menu reports the 8 trailing bytes at its start, before any key.
  EXPECT_EQ(TextAt(13, 4, "VELDOR{}.DAT ends in 8 bytes that are no"), "VELDOR{}.DAT ends in 8 bytes that are no");

  Restart();
  // Once declined, the data file keeps its trailing bytes.
  RunMenu({'n', Esc});
  EXPECT_EQ(support::ReadFile(std::string(phonefile::DataFileName)), whole + "fragment") << "declined: untouched";

  Restart();
  // 'y' sets the fragment aside; 'x' is the key taken after that, before Esc ends the menu.
  RunMenu({'y', 'x', Esc});
  EXPECT_EQ(support::ReadFile(std::string(phonefile::DataFileName)), whole);
  EXPECT_EQ(support::ReadFile("FRAGMENT.001"), "fragment");
  // The index matches the two whole records again.
  EXPECT_EQ(records::IndexLines(), records::IndexFor({"Abbott", "Baker"}));
  EXPECT_EQ(Value(RecordsRow), Padded("2 records", 62));

  StandIn("recedit", "printf again >> 'VELDOR{}.DAT'");
  RunMenu({'i', 'y', 'x', Esc});
  // Numbering goes on to 002, and the earlier fragment stays.
  EXPECT_EQ(support::ReadFile("FRAGMENT.002"), "again");
  EXPECT_EQ(support::ReadFile("FRAGMENT.001"), "fragment");
}

}  // namespace
}  // namespace veldorintest

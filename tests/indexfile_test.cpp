// The index lookup and the record prompt.
#include "common/indexfile.h"
#include "common/recordprompt.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "common/booklock.h"
#include "common/colours.h"
#include "common/namelookup.h"
#include "platform/console.h"
#include "platform/textscreen.h"
#include "tests/support/filefaults.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"
#include "tests/support/unprivileged.h"

namespace {

using keys::Enter;
using keys::Esc;
using keys::Text;
using support::Attr;
using support::Char;
using support::RowText;

class IndexFileTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    support::WriteColourFile(17, std::vector<int>(17, 1));
    ASSERT_TRUE(colours::OpenColourFile());
  }
  void TearDown() override {
    colours::CloseColourFile();
    support::ScreenTest::TearDown();
  }
};

TEST_F(IndexFileTest, IndexLineLayout) {
  EXPECT_EQ(indexfile::IndexLine(12, "Smith"), "!12   !Smith");
  EXPECT_EQ(indexfile::IndexLine(1, ""), "!1   !");
}

TEST_F(IndexFileTest, FindRecordByNameOrNumber) {
  struct Case {
    std::vector<std::string> names;
    std::string text;
    phonefile::RecordNumber found;
  };
  const std::vector<std::string> three = {"Adams", "Smith", "Smithers"};
  const std::vector<std::string> twelve = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
  const Case cases[] = {
      {three, "smi", 2},
      {three, "SMITH", 2},
      {three, "Smith", 2},
      {three, "smithe", 3},
      {three, "3", 3},
      {three, "4", indexfile::NoMatch},
      {three, "0", indexfile::NoMatch},
      {three, "03", indexfile::NoMatch},
      {three, "", 1},
      {three, " smith", indexfile::NoMatch},
      {three, "Jones", indexfile::NoMatch},
      {twelve, "1", 1},
      {twelve, "12", 12},
      {{"Van Der Berg"}, "van der", 1},
      {{}, "", indexfile::NoMatch},
  };
  for (const Case& c : cases) {
    records::WritePhoneBook(c.names);
    EXPECT_EQ(indexfile::FindRecord(c.text), c.found) << "'" << c.text << "' among " << c.names.size();
  }
}

// A number finds its record whatever the names hold; a name that begins with digits is still
// found by name, as is a name with letters of the code page, typed in any case.
TEST_F(IndexFileTest, ANumberFindsItsRecordAndANameItsName) {
  const std::vector<std::string> names = {"007 Films", "12 Monkeys", "3M",    "Adams", "Baker",
                                          "Clark",     "Davis",      "Evans", "Ford",  "Green",
                                          "Hill",      "Irwin",      "Jones", "\x99zt\x81rk"};
  records::WritePhoneBook(names);
  const std::pair<std::string, phonefile::RecordNumber> cases[] = {
      {"12", 12},
      {"2", 2},
      {"12 m", 2},
      {"3m", 3},
      {"007", 1},  // a leading zero makes no record number
      {"15", indexfile::NoMatch},
      {"\x94zt\x81rk", 14},  // öztürk
      {"\x99ZT\x9ARK", 14},  // ÖZTÜRK
      {"\x99", 14},
  };
  for (const auto& [text, found] : cases) EXPECT_EQ(indexfile::FindRecord(text), found) << text;
}

// Every stored name can be typed at the prompt: the code page's letters come through.
TEST_F(IndexFileTest, ThePromptTakesTheCodePagesLetters) {
  records::WritePhoneBook({"Adams", "M\x81ller", "\x90mile"});
  for (const recordprompt::Prompt* prompt : {&recordprompt::DeletePrompt(), &recordprompt::EditPrompt(), &recordprompt::SearchPrompt()}) {
    phonefile::DataFile data;
    Keys(Text("m\x9Aller"));
    Keys({Enter});
    EXPECT_EQ(recordprompt::AskForRecord(*prompt, data), 2) << prompt->title;
    Keys(Text("\x82m"));
    Keys({Enter});
    EXPECT_EQ(recordprompt::AskForRecord(*prompt, data), 3) << prompt->title;
  }
}

TEST_F(IndexFileTest, MissingIndexEndsWithTheCriticalErrorBox) {
  Keys({'x'});
  EXPECT_EQ(support::RunAction([] { recordprompt::FoundOrReport(indexfile::FindRecord("a")); }), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
}

TEST_F(IndexFileTest, PromptScreenCells) {
  records::WritePhoneBook({"Adams", "Smith", "Smithers"});
  phonefile::DataFile data;
  Keys(Text("smi"));
  Keys({Enter});
  EXPECT_EQ(recordprompt::AskForRecord(recordprompt::DeletePrompt(), data), 2);
  EXPECT_EQ(RowText(1, 25, 55), "D E L E T E    A    R E C O R D");
  EXPECT_EQ(Attr(25, 1), 0x1F);
  EXPECT_EQ(RowText(3, 2, 4), "\xDA\xC4\xC4");
  EXPECT_EQ(RowText(24, 78, 79), "\xC4\xD9");
  EXPECT_EQ(Char(79, 10), 0xB3);
  EXPECT_EQ(Attr(79, 10), 0x1E);
  EXPECT_EQ(RowText(25, 2, 26), "Esc -Return to Menu . . .");
  EXPECT_EQ(Attr(2, 25), 0x74);
  EXPECT_EQ(Attr(5, 25), 0x70);
  EXPECT_EQ(RowText(8, 10, 25), "Records in file ");
  EXPECT_EQ(RowText(9, 14, 18), "[ 3 ]");
  EXPECT_EQ(Attr(16, 9), 0x4F);
  EXPECT_EQ(RowText(6, 37, 37), "\xCB");
  EXPECT_EQ(RowText(12, 6, 8), "\xCC\xCD\xCD");
  EXPECT_EQ(RowText(12, 72, 74), "\xCD\xCD\xB9");
  EXPECT_EQ(RowText(12, 37, 37), "\xCA");
  EXPECT_EQ(RowText(13, 8, 67), "Type last name or Record No. to delete and press ENTER . . .");
  EXPECT_EQ(Attr(57, 13), 0x34);
  EXPECT_EQ(Attr(56, 13), 0x3E);
  EXPECT_EQ(RowText(10, 38, 73), std::string(36, '\xB1'));
  EXPECT_EQ(RowText(8, 50, 52), "smi");
  EXPECT_EQ(Attr(50, 8), 0x4F);
  EXPECT_EQ(Attr(19, 15), 0x08);  // the panel's see-through shadow
}

TEST_F(IndexFileTest, NothingFoundAsksAgainOnAFreshScreen) {
  records::WritePhoneBook({"Adams", "Smith", "Smithers"});
  phonefile::DataFile data;
  Keys(Text("4"));
  Keys({Enter, Esc});  // Esc at "Hit any key" only continues
  Keys(Text("-.3"));   // characters outside the accepted set are ignored
  Keys({Enter});
  EXPECT_EQ(recordprompt::AskForRecord(recordprompt::EditPrompt(), data), 3);
  EXPECT_EQ(RowText(1, 26, 54), "E D I T     A     R E C O R D");
  EXPECT_EQ(RowText(8, 50, 53), std::string("3\0\0\0", 4));  // a fresh, empty field
  EXPECT_EQ(RowText(9, 14, 18), "[ 3 ]");
  EXPECT_EQ(data.RecordCount(), 3);  // open again
}

TEST_F(IndexFileTest, NotFoundWindow) {
  records::WritePhoneBook({"Adams"});
  phonefile::DataFile data;
  Keys(Text("Zed"));
  Keys({Enter});
  EXPECT_THROW(recordprompt::AskForRecord(recordprompt::SearchPrompt(), data), headless::OutOfKeys);
  EXPECT_EQ(RowText(14, 22, 50), "This entry does not exist ...");
  EXPECT_EQ(Attr(22, 14), 0xE0);
  EXPECT_EQ(RowText(16, 33, 49), "Hit any key . . .");
  EXPECT_EQ(Attr(33, 16), 0xE4);
  EXPECT_EQ(RowText(12, 20, 21), "\xC9\xCD");
  EXPECT_EQ(RowText(25, 2, 4), "   ");  // the Esc hint is gone
}

TEST_F(IndexFileTest, WaysOutOfThePrompt) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<int> keys;
    int row;
    std::string text;
  };
  const Case cases[] = {
      {"Esc in the field", [] { records::WritePhoneBook({"Adams"}); }, {Esc}, 13, "Type last name"},
      {"missing data file", [] {}, {'x'}, 12, "Critical Error: File is missing"},
      {"empty data file", [] { records::WritePhoneBook({}); }, {'x'}, 12, "File has No data yet."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(std::string(phonefile::DataFileName));
    c.prepare();
    Keys(c.keys);
    phonefile::DataFile data;
    EXPECT_EQ(support::RunAction([&] { recordprompt::AskForRecord(recordprompt::DeletePrompt(), data); }), 0) << c.name;
    EXPECT_NE(RowText(c.row).find(c.text), std::string::npos) << c.name << ": " << RowText(c.row);
    EXPECT_EQ(display->KeysLeft(), 0) << c.name;
  }
}

// The prompt checks the index while it waits for the user, but a missing index is reported
// by the lookup the user asked for, not before the first key.
TEST_F(IndexFileTest, AMissingIndexIsReportedAtTheLookupNotWhileTheUserTypes) {
  records::WritePhoneBook({"Adams", "Smith"});
  std::filesystem::remove(std::string(phonefile::IndexFileName));
  Keys(Text("smith"));
  Keys({Enter, 'x'});
  phonefile::DataFile data;
  EXPECT_EQ(support::RunAction([&] { recordprompt::AskForRecord(recordprompt::EditPrompt(), data); }), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
  EXPECT_EQ(display->KeysLeft(), 0);
}

TEST_F(IndexFileTest, IndexLongerThanTheDataFileFindsNothingBeyondIt) {
  records::WritePhoneBook({"Adams", "Smith"});
  records::WriteDataFile({records::Make("Adams")});
  phonefile::DataFile data;
  Keys(Text("smith"));
  Keys({Enter});
  EXPECT_THROW(recordprompt::AskForRecord(recordprompt::DeletePrompt(), data), headless::OutOfKeys);
  EXPECT_EQ(RowText(14, 22, 50), "This entry does not exist ...");
}

// The index file holding these lines, each with its CR LF.
void WriteIndex(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  support::WriteFile(std::string(phonefile::IndexFileName), bytes);
}

// Keys from a script; when Enter is read, another program replaces the phone book first.
class ScreenBesideAnotherProgram final : public platform::TextScreen {
 public:
  ScreenBesideAnotherProgram(const keys::KeyList& keys, std::function<void()> atEnter)
      : atEnter_(std::move(atEnter)) {
    keys_.AddKeys(keys);
  }
  void Show() override {}
  int ReadKey() override {
    const int key = keys_.ReadKey();
    if (key == Enter && atEnter_) std::exchange(atEnter_, nullptr)();
    return key;
  }
  void Bell() override {}
  void Release() override {}
  void Retake() override {}

 private:
  headless::Screen keys_;
  std::function<void()> atEnter_;
};

// Another program's re-sort (or a replacement by hand) while the user types: the number
// found is that of the file there now, and the prompt hands that file over.
TEST_F(IndexFileTest, APhoneBookReplacedWhileTheUserTypesIsTheOneReadAfterwards) {
  records::WritePhoneBook({"Brown", "Clark", "Davis"});
  const auto replaceBook = [] {
    const std::vector<std::string> names = {"Aaron", "Brown", "Clark", "Davis"};
    std::vector<phonefile::PhoneRecord> book;
    for (const std::string& name : names) book.push_back(records::Make(name));
    support::WriteFile("NEW.DAT", records::Bytes(book));
    std::filesystem::rename("NEW.DAT", std::string(phonefile::DataFileName));
    WriteIndex(records::IndexFor(names));
  };
  keys::KeyList typed = Text("clark");
  typed.push_back(Enter);
  platform::Screen::Install(std::make_unique<ScreenBesideAnotherProgram>(typed, replaceBook));
  phonefile::DataFile data;
  const phonefile::RecordNumber found = recordprompt::AskForRecord(recordprompt::DeletePrompt(), data);
  EXPECT_EQ(found, 3);
  data.Seek(found);
  data.ReadRecord(phonefile::RecordBuffer());
  EXPECT_EQ(phonefile::RecordBuffer().LastName.View(), "Clark");
}

// ---- The index checked against the data file ----

const std::vector<std::string> Four = {"Adams", "Brown", "Clark", "Davis"};

std::string IndexBytes() { return support::ReadFile(std::string(phonefile::IndexFileName)); }

ino_t IndexInode() {
  struct stat status {};
  EXPECT_EQ(::stat(std::string(phonefile::IndexFileName).c_str(), &status), 0);
  return status.st_ino;
}

// An index out of step with its data file is rebuilt before a lookup uses it: the user gets
// the record the data file holds, and the next lookups find the index in step and leave it.
TEST_F(IndexFileTest, AnIndexOutOfStepIsRebuiltAndTheRightRecordFound) {
  struct Case {
    const char* what;
    std::vector<std::string> data;
    std::vector<std::string> index;
    std::string text;
    phonefile::RecordNumber found;
  };
  const std::vector<std::string> reversed = {"Davis", "Clark", "Brown", "Adams"};
  std::vector<std::string> withBrokenLine = records::IndexFor(Four);
  withBrokenLine[2] = "!3   !Cl";
  withBrokenLine.insert(withBrokenLine.begin() + 3, "ark");
  withBrokenLine.pop_back();
  std::vector<std::string> withWrongNumber = records::IndexFor(Four);
  withWrongNumber[1] = "!3   !Brown";
  // The line found is right, but a damaged line before it hides the record sought.
  std::vector<std::string> hidingLine = records::IndexFor({"Browning", "Brown"});
  hidingLine[0] = "!1   !Xrowning";
  const Case cases[] = {
      {"empty index: the empty text", Four, {}, "", 1},
      {"empty index", Four, {}, "clark", 3},
      {"truncated index", Four, records::IndexFor({"Adams", "Brown"}), "davis", 4},
      {"a line broken in two", Four, withBrokenLine, "clark", 3},
      {"re-sort stopped before the rebuild", Four, records::IndexFor(reversed), "adams", 1},
      {"re-sort stopped, by number", Four, records::IndexFor(reversed), "1", 1},
      {"deletion stopped before the rebuild", {"Adams", "Clark", "Davis"}, records::IndexFor(Four), "3", 3},
      {"insert stopped before its re-sort", {"Adams", "Brown", "Clark", "Aaron"},
       records::IndexFor({"Adams", "Brown", "Clark"}), "aaron", 4},
      {"edit stopped before its re-sort: the new name", {"Adams", "Aaron", "Clark"},
       records::IndexFor({"Adams", "Brown", "Clark"}), "aaron", 2},
      {"edit stopped before its re-sort: the old name", {"Adams", "Aaron", "Clark"},
       records::IndexFor({"Adams", "Brown", "Clark"}), "brown", indexfile::NoMatch},
      {"a line with a wrong number", Four, withWrongNumber, "3", 3},
      {"a damaged line before the one found", {"Browning", "Brown"}, hidingLine, "brown", 1},
      {"index longer than the data file", {"Adams"}, records::IndexFor({"Adams", "Smith"}), "smith",
       indexfile::NoMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    records::WritePhoneBook(c.data);
    WriteIndex(c.index);
    EXPECT_EQ(indexfile::FindRecord(c.text), c.found);
    EXPECT_EQ(records::IndexLines(), records::IndexFor(c.data));
    const ino_t rebuilt = IndexInode();
    for (const std::string& name : c.data) EXPECT_NE(indexfile::FindRecord(name), indexfile::NoMatch) << name;
    EXPECT_EQ(indexfile::FindRecord("zed"), indexfile::NoMatch);
    EXPECT_EQ(IndexInode(), rebuilt) << "an index in step is only read";
    EXPECT_FALSE(std::filesystem::exists("IDXTEMP.$$$"));
  }
}

// The line format cannot hold a CR or LF, which only a damaged last name has: each becomes a
// blank in the line, so the rebuilt index is in step with the data file for good.
TEST_F(IndexFileTest, ALineEndInALastNameBecomesABlank) {
  EXPECT_EQ(indexfile::IndexLine(2, "Br\r\nown"), "!2   !Br  own");
  records::WriteDataFile({records::Make("Adams"), records::Make("Br\r\nown"), records::Make("Clark\n"),
                          records::Make("\rDavis")});
  WriteIndex({});
  EXPECT_EQ(indexfile::FindRecord("4"), 4);
  EXPECT_EQ(records::IndexLines(),
            (std::vector<std::string>{"!1   !Adams", "!2   !Br  own", "!3   !Clark ", "!4   ! Davis"}));
  const ino_t rebuilt = IndexInode();
  EXPECT_EQ(indexfile::FindRecord("br"), 2);
  EXPECT_EQ(indexfile::FindRecord("clark"), 3);
  EXPECT_EQ(indexfile::FindRecord("zed"), indexfile::NoMatch);
  EXPECT_EQ(IndexInode(), rebuilt);
}

// While another program holds the lock, or where the index cannot be written, the index is
// left as it is, and the answer comes from the data file: never from the old index.
TEST_F(IndexFileTest, AnIndexThatCannotBeRebuiltIsNeverFollowed) {
  records::WritePhoneBook(Four);
  WriteIndex(records::IndexFor({"Davis", "Clark", "Brown", "Adams"}));
  const std::string stale = IndexBytes();
  {
    booklock::BookLock otherProgram;
    ASSERT_TRUE(otherProgram.TryLock());
    EXPECT_EQ(indexfile::FindRecord("clark"), 3);
    EXPECT_EQ(indexfile::FindRecord("1"), 1);
    EXPECT_EQ(indexfile::FindRecord("zed"), indexfile::NoMatch);
    EXPECT_EQ(IndexBytes(), stale);
  }
  std::filesystem::permissions(directory, std::filesystem::perms(0555));
  EXPECT_EQ(support::RunUnprivileged([] { return indexfile::FindRecord("davis").value_or(0); }), 4);
  std::filesystem::permissions(directory, std::filesystem::perms(0755));
  EXPECT_EQ(IndexBytes(), stale);
  EXPECT_FALSE(std::filesystem::exists("IDXTEMP.$$$"));
}

// Files written long enough ago that a later write must change their times.
void Settle(std::string_view name) {
  const auto path = std::string(name);
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
}

// An index checked once is not read again while neither file changes: the next lookups make
// no file operation. Any change, a replacement or a write in place that keeps the size and
// even the modification time, makes the next lookup check again.
TEST_F(IndexFileTest, ACheckedIndexIsTrustedUntilEitherFileChanges) {
  records::WritePhoneBook(Four);
  Settle(phonefile::DataFileName);
  Settle(phonefile::IndexFileName);
  EXPECT_EQ(indexfile::FindRecord("clark"), 3);
  filefaults::FailOperation(1);
  EXPECT_EQ(indexfile::FindRecord("brown"), 2);
  EXPECT_EQ(indexfile::FindRecord("4"), 4);
  filefaults::FailOperation(0);

  // Another program puts a stale index in place.
  WriteIndex(records::IndexFor({"Davis", "Clark", "Brown", "Adams"}));
  Settle(phonefile::IndexFileName);
  EXPECT_EQ(indexfile::FindRecord("adams"), 1);
  EXPECT_EQ(records::IndexLines(), records::IndexFor(Four));

  // The data file rewritten in place, same size, its old modification time put back.
  Settle(phonefile::IndexFileName);
  EXPECT_EQ(indexfile::FindRecord("adams"), 1);
  const auto modified = std::filesystem::last_write_time(std::string(phonefile::DataFileName));
  std::fstream data(std::string(phonefile::DataFileName), std::ios::in | std::ios::out | std::ios::binary);
  data.write(records::Bytes({records::Make("Aaron")}).data(), phonefile::RecordSize);
  data.close();
  std::filesystem::last_write_time(std::string(phonefile::DataFileName), modified);
  EXPECT_EQ(indexfile::FindRecord("aaron"), 1);
  EXPECT_EQ(indexfile::FindRecord("adams"), indexfile::NoMatch);
  EXPECT_EQ(records::IndexLines(), records::IndexFor({"Aaron", "Brown", "Clark", "Davis"}));
}

// Another program's re-sort while the user stops typing: the index is checked in the pause,
// so the lookup after Enter reads no index and finds the record in the new book.
TEST_F(IndexFileTest, ABookReplacedWhileThePromptWaitsIsCheckedInTheUsersPause) {
  records::WritePhoneBook(Four);
  Settle(phonefile::DataFileName);
  Settle(phonefile::IndexFileName);
  display->AddKeys(Text("cl"));
  display->AddPause([] {
    records::WritePhoneBook({"Aaron", "Adams", "Brown", "Clark", "Davis"});
    Settle(phonefile::DataFileName);
    Settle(phonefile::IndexFileName);
  });
  display->AddPause(filefaults::RecordOperations);
  display->AddKeys(Text("ark"));
  display->AddKeys({Enter});
  phonefile::DataFile data;
  const phonefile::RecordNumber found = recordprompt::AskForRecord(recordprompt::SearchPrompt(), data);
  const std::vector<std::string> operations = filefaults::StopRecording();
  const auto onIndex = [](const std::string& operation) { return operation.ends_with(phonefile::IndexFileName); };
  EXPECT_EQ(std::count_if(operations.begin(), operations.end(), onIndex), 0) << "the lookup checked the index";
  EXPECT_EQ(found, 4);
}

// A check ahead that came just after another program wrote the book cannot keep its verdict:
// once the files have settled, the next check ahead checks them again and keeps it, so the
// lookup reads no index. While nothing changes, checks ahead read nothing.
TEST_F(IndexFileTest, ABookCheckedAheadRightAfterItsWriteIsCheckedAgainOnceItSettled) {
  records::WritePhoneBook(Four);
  namelookup::CheckAhead();
  // The file system's clock passes the step in which the files were written.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  filefaults::RecordOperations();
  namelookup::CheckAhead();
  EXPECT_FALSE(filefaults::StopRecording().empty()) << "checked once more";
  filefaults::RecordOperations();
  namelookup::CheckAhead();
  EXPECT_EQ(indexfile::FindRecord("clark"), 3);
  EXPECT_EQ(filefaults::StopRecording(), std::vector<std::string>{});
}

// Whether the process still maps a data file that another program replaced.
bool MapsAReplacedBook() {
  std::ifstream maps("/proc/self/maps");
  const std::string replaced = std::string(phonefile::DataFileName) + " (deleted)";
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with(replaced)) return true;
  }
  return false;
}

// A book another program replaced is let go at the first quiet moment after a lookup in the
// new book, and not held for good.
TEST_F(IndexFileTest, AReplacedBookIsLetGoAtTheQuietMomentAfterTheLookup) {
  records::WritePhoneBook(Four);
  EXPECT_EQ(indexfile::FindRecord("clark"), 3);
  const std::vector<std::string> names = {"Aaron", "Adams", "Brown", "Clark", "Davis"};
  std::vector<phonefile::PhoneRecord> book;
  for (const std::string& name : names) book.push_back(records::Make(name));
  support::WriteFile("NEW.DAT", records::Bytes(book));
  std::filesystem::rename("NEW.DAT", std::string(phonefile::DataFileName));
  WriteIndex(records::IndexFor(names));
  Settle(phonefile::DataFileName);
  Settle(phonefile::IndexFileName);
  namelookup::WhileIdle();
  EXPECT_EQ(indexfile::FindRecord("clark"), 4);
  namelookup::WhileIdle();
  EXPECT_FALSE(MapsAReplacedBook());
}

// A lookup stopped at any file operation of its check or rebuild ends with the run time's
// report or finds the right record; it never leaves a half-written index or scratch file.
TEST_F(IndexFileTest, ALookupStoppedAtAnyFileOperationNeverFollowsTheOldIndex) {
  const std::vector<std::string> reversed = {"Davis", "Clark", "Brown", "Adams"};
  phonefile::RecordNumber found = 0;
  const auto prepare = [&] {
    found = 0;
    records::WritePhoneBook(Four);
    WriteIndex(records::IndexFor(reversed));
  };
  const auto run = [&] { return support::RunAction([&] { found = recordprompt::FoundOrReport(indexfile::FindRecord("brown")); }); };
  const auto checkRun = [&](int exitCode) {
    // A failed open of a tested kind shows its box, which waits for a key; other failures
    // end with the run time's report.
    const bool box = RowText(12, 25, 55) == "Critical Error: File is missing";
    EXPECT_TRUE(exitCode == 0 || exitCode == 100 || exitCode == 101 || (exitCode == -1 && box)) << exitCode;
    if (exitCode == 0) {
      EXPECT_EQ(found, 2);
    }
    const std::vector<std::string> index = records::IndexLines();
    EXPECT_TRUE(index == records::IndexFor(reversed) || index == records::IndexFor(Four));
    EXPECT_FALSE(std::filesystem::exists("IDXTEMP.$$$"));
    return exitCode == 0 && index == records::IndexFor(Four);
  };
  EXPECT_TRUE(FailEachFileOperation(run, prepare, checkRun));
}

}  // namespace

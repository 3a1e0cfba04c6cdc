// The sorted lists: the order of each key, the list file's lines, the windows, and what is
// left on disk on every way out.
#include "platform/dosfile.h"
#include "recsort/actions.h"
#include "tests/support/sortfixture.h"

namespace {

using keys::operator+;
using phonefile::PhoneRecord;
using records::TextLines;
using sorttest::ToPrintQuestion;
using support::ReadFile;
using support::RowText;

// records::Make takes the last name first, so the arguments are swapped here. Zip, company and
// memo default to empty.
PhoneRecord Person(std::string_view first, std::string_view last, std::string_view zip = "",
                   std::string_view company = "", std::string_view memo = "") {
  PhoneRecord record = records::Make(last, first);
  record.ZipCode.Assign(zip);
  record.Company.Assign(company);
  record.Memo1.Assign(memo);
  return record;
}

// Sort menu item number, the scratch file the sort uses, and the list file it writes.
struct Order {
  int item;
  const char* scratchFile;
  const char* listFile;
};
constexpr Order ByFirstName{1, "@@@@.FIR", "BYFIRST.SRT"};
constexpr Order ByZipCode{2, "@@@@.ZIP", "BYZIP.SRT"};
constexpr Order ByCompanyName{3, "@@@@.COM", "BYCOMP.SRT"};

class SortListsTest : public sorttest::SortTest {
 protected:
  // The list file as it stands at the print question.
  std::string ListAtQuestion(const Order& order) {
    // -1 is the exit code of a run stopped at the print question. By then the scratch file must
    // already be deleted.
    EXPECT_EQ(Recsort(ToPrintQuestion(order.item)), -1);
    EXPECT_FALSE(dosfile::Exists(order.scratchFile)) << "the scratch file is gone by the question";
    return ReadFile(order.listFile);
  }

  // The first line of each record of the list: first and last name.
  std::vector<std::string> NamesInList(const Order& order) {
    const std::vector<std::string> lines = TextLines(ListAtQuestion(order));
    std::vector<std::string> names;
    // Every record takes eight lines, so the name is every eighth line from 0; a count not
    // divisible by 8 would make the stride skip records.
    for (std::size_t i = 0; i < lines.size(); i += 8) names.push_back(lines[i]);
    EXPECT_EQ(lines.size() % 8, 0u);
    return names;
  }

  // The memo lines of the list, which tell records with equal names apart.
  std::vector<std::string> MemosInList(const Order& order) {
    const std::vector<std::string> lines = TextLines(ListAtQuestion(order));
    std::vector<std::string> memos;
    for (std::size_t i = 4; i < lines.size(); i += 8) memos.push_back(lines[i]);
    return memos;
  }
};

// Line by line: name, the address padded into columns, phone and extension, company, both memos,
// then two lines of two blanks. The bare record shows the padding that empty fields keep.
TEST_F(SortListsTest, EachRecordGivesEightLinesWithItsFieldsAsStored) {
  PhoneRecord full = Person("Ann", "Lee", "62701", "Acme & Co", "call after 5");
  full.Street.Assign("12 Main St");
  full.City.Assign("Springfield");
  full.State.Assign("IL");
  full.Telephone.Assign("555-1234");
  full.Extension.Assign("12");
  full.Memo2.Assign("second memo");
  const PhoneRecord bare = Person("Bob", "Ng", "9");
  records::WriteDataFile({full, bare});
  EXPECT_EQ(ListAtQuestion(ByFirstName),
            "Ann Lee\r\n"
            "12 Main St    Springfield    IL   62701\r\n"
            "Tel.  555-1234         12\r\n"
            "Acme & Co\r\n"
            "call after 5\r\n"
            "second memo\r\n"
            "  \r\n"
            "  \r\n"
            "Bob Ng\r\n"
            "           9\r\n"  // empty street, city and state leave their 11 blanks
            "Tel.           \r\n"
            "\r\n"
            "\r\n"
            "\r\n"
            "  \r\n"
            "  \r\n");
}

// Ann Lee comes before Anna Bell because "AnnL" compares with "Anna" and 'L' is below 'a'. The
// empty first name of Adams sorts first. Lowercase "bob" follows "Zoe".
TEST_F(SortListsTest, FirstNameOrderComparesCodesWithTheLastNameRightAfter) {
  records::WriteDataFile({Person("Anna", "Bell"), Person("bob", "Zed"), Person("Ann", "Lee"), Person("", "Adams"),
                          Person("Ann", "Smith"), Person("Zoe", "Young")});
  EXPECT_EQ(NamesInList(ByFirstName),
            (std::vector<std::string>{" Adams", "Ann Lee", "Ann Smith", "Anna Bell", "Zoe Young", "bob Zed"}));
}

// "10" sorts before "9" since '1' < '9'. Brown, stored after Jones with the same "10", still comes
// first, so the key goes on past the zip.
TEST_F(SortListsTest, ZipCodesCompareAsText) {
  records::WriteDataFile(
      {Person("A", "Adams", "9"), Person("J", "Jones", "10"), Person("B", "Brown", "10"), Person("C", "Cole", "")});
  EXPECT_EQ(NamesInList(ByZipCode), (std::vector<std::string>{"B Brown", "J Jones", "A Adams", "C Cole"}));
}

// As full text "Widgeteers" would sort before "Widgets", yet Zulu, stored first, stays first. The
// key ends before the two names differ and before the last name, so the tie keeps data-file order.
// The "Acme" pair does reach the last name: Jones before Smith.
TEST_F(SortListsTest, ALongCompanyNameLeavesTheLastNameOutOfTheKey) {
  records::WriteDataFile({Person("Z", "Zulu", "", "Consolidated Widgets"), Person("S", "Smith", "", "Acme"),
                          Person("A", "Alpha", "", "Consolidated Widgeteers"), Person("J", "Jones", "", "Acme")});
  EXPECT_EQ(NamesInList(ByCompanyName), (std::vector<std::string>{"J Jones", "S Smith", "Z Zulu", "A Alpha"}));
}

TEST_F(SortListsTest, EqualKeysKeepTheirDataFileOrder) {
  records::WriteDataFile({Person("Ann", "Lee", "", "", "first"), Person("Al", "Bo", "", "", "other"),
                          Person("Ann", "Lee", "", "", "second")});
  // Al Bo sorts ahead, and the two equal Ann Lee records keep "first" before "second".
  EXPECT_EQ(MemosInList(ByFirstName), (std::vector<std::string>{"other", "first", "second"}));
}

TEST_F(SortListsTest, MoreRecordsThanTheOldTableHeld) {
  std::vector<PhoneRecord> book;
  // Written in descending order. The names all have the same width, so their text order is numeric
  // order.
  for (int k = 5000; k > 0; --k) book.push_back(Person("P" + std::to_string(100000 + k), "L"));
  records::WriteDataFile(book);
  const std::vector<std::string> names = NamesInList(ByFirstName);
  ASSERT_EQ(names.size(), 5000u);
  EXPECT_EQ(names.front(), "P100001 L");
  EXPECT_EQ(names.back(), "P105000 L");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(SortListsTest, WindowsOfTheSortAndTheQuestion) {
  records::WriteDataFile({Person("Ann", "Lee")});
  int exitCode = 0;
  // The sorting window must already be on screen when the work starts. Down then Enter picks item
  // 2, which is the zip code order shown in the label.
  EXPECT_EQ(ShownWhenWorkBegan(26, 14, 'S', [&] { exitCode = Recsort(keys::KeyList{keys::Down, keys::Enter}); }), 1)
      << "the sorting window reached the user before the work began";
  EXPECT_EQ(exitCode, -1);
  const video::Memory& shown = display->ShownScreens().front();
  const auto cell = [&](int x, int y) { return shown[static_cast<std::size_t>(video::CellOffset(x, y))]; };
  const auto attr = [&](int x, int y) { return shown[static_cast<std::size_t>(video::CellOffset(x, y)) + 1]; };
  EXPECT_EQ(cell(26, 14), 'S');
  EXPECT_EQ(attr(26, 14), 0x13);
  EXPECT_EQ(cell(39, 14), 'B');
  EXPECT_EQ(attr(39, 14), 0x9E);  // yellow that blinks, on blue
  EXPECT_EQ(cell(1, 1), ' ') << "the menu title stays on row 1";
  EXPECT_EQ(cell(1, 2), 219);
  EXPECT_EQ(attr(1, 2), 0x08);
  std::string label;
  for (int x = 26; x <= 51; ++x) label += static_cast<char>(cell(x, 14));
  EXPECT_EQ(label, "Sorting file By Zip Code  ");
  EXPECT_EQ(RowText(14, 32, 49), "Sorting completed.");
  EXPECT_EQ(RowText(15, 32, 50), "  Press Any key ...");
  // The single pause is 50 ms.
  EXPECT_EQ(clock->Pauses(), std::vector<int>{50});

  // A fresh run, taken to the question this time, to check the question window's text.
  Restart();
  EXPECT_EQ(Recsort(ToPrintQuestion(2)), -1);
  EXPECT_EQ(RowText(15, 23, 49), "       Print sorted file?  ");
  EXPECT_EQ(RowText(13, 36, 43), " Verify ");
}

TEST_F(SortListsTest, DecliningLeavesNoScratchOrListFile) {
  records::WriteDataFile({Person("Bob", "Ng"), Person("Ann", "Lee")});
  const std::string data = ReadFile("VELDOR{}.DAT");
  for (const Order& order : {ByFirstName, ByZipCode, ByCompanyName}) {
    // The answers are 'n', 'N', and an unrelated key and '?' followed by Esc. Each must end with
    // exit 0, every key used, neither file left, the data unchanged and nothing printed.
    for (const keys::KeyList& answer :
         {keys::KeyList{'n'}, keys::KeyList{'N'}, keys::Text("x?") + keys::KeyList{keys::Esc}}) {
      Restart();
      EXPECT_EQ(Recsort(ToPrintQuestion(order.item) + answer), 0);
      EXPECT_EQ(display->KeysLeft(), 0);
      EXPECT_FALSE(dosfile::Exists(order.scratchFile));
      EXPECT_FALSE(dosfile::Exists(order.listFile));
      EXPECT_EQ(ReadFile("VELDOR{}.DAT"), data);
      EXPECT_EQ(printer->Printed(), "");
    }
  }
}

TEST_F(SortListsTest, AFileThatIsNotThereToDeleteIsReported) {
  Keys({'x'});
  // A missing file is reported in a red-framed window and waits for one key; the run still ends
  // with 0.
  EXPECT_EQ(support::RunAction([] { recsort::DeleteOrStop("BYZIP.SRT"); }), 0);
  EXPECT_EQ(RowText(12, 21, 46), " Can't Find BYZIP.SRT. . .");
  EXPECT_EQ(support::Attr(21, 12), 0x4F);
  EXPECT_EQ(RowText(13, 34, 46), "Press any key");
  EXPECT_EQ(support::Attr(20, 10), 0x47);
  EXPECT_EQ(display->KeysLeft(), 0);
}

// The data file is only read: a failure anywhere leaves it as it was.
TEST_F(SortListsTest, AFailingFileOperationNeverChangesTheDataFile) {
  const std::vector<PhoneRecord> book = {Person("Bob", "Ng"), Person("Ann", "Lee"), Person("Cy", "Ox")};
  // Runs before every attempt, so each failure starts from the same data, colour file and printer.
  const auto prepare = [&] {
    records::WriteDataFile(book);
    support::WriteColourFile(17);
    support::InstallRecordingPrinter();
  };
  const auto checkRun = [&](int exitCode) {
    EXPECT_EQ(records::DataFileRecords().size(), book.size());
    EXPECT_EQ(ReadFile("VELDOR{}.DAT"), records::Bytes(book));
    // An attempt counts as going through only when it exits 0 and leaves neither the scratch file
    // nor the list file.
    return exitCode == 0 && !dosfile::Exists("@@@@.FIR") && !dosfile::Exists("BYFIRST.SRT");
  };
  const auto run = [&] { return Recsort(ToPrintQuestion(1) + keys::KeyList{'n'}); };
  EXPECT_TRUE(FailEachFileOperation(run, prepare, checkRun));
}

}  // namespace

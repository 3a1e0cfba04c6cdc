// The re-sort by last name, the index rebuild, and what a stop at any step leaves on disk.
#include "recedit/resort.h"

#include "common/indexfile.h"
#include "platform/dosfile.h"
#include "platform/runtime.h"
#include "tests/support/filefaults.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"

namespace {

using support::RowText;

class ResortTest : public support::ScreenTest {
 protected:
  int Resort() {
    Keys({'x'});  // "Sorting completed." waits for a key
    return support::RunAction(recedit::ResortByLastName);
  }
};

TEST_F(ResortTest, OrdersByLastNameStablyAndRebuildsTheIndex) {
  struct Case {
    std::vector<std::string> before, after;
  };
  const std::string fourteen = "Abcdefghijklmn";
  const Case cases[] = {
      {{}, {}},
      {{"Smith"}, {"Smith"}},
      {{"Smith", "Adams", "Smith"}, {"Adams", "Smith", "Smith"}},
      {{"Vance", "Van Dyke"}, {"Van Dyke", "Vance"}},
      {{"AnnaBell", "AnnLee"}, {"AnnLee", "AnnaBell"}},
      {{"Jones", ""}, {"", "Jones"}},
      {{fourteen + "z", fourteen + "a", "Aa"}, {"Aa", fourteen + "z", fourteen + "a"}},
  };
  for (const Case& c : cases) {
    records::WritePhoneBook(c.before);
    EXPECT_EQ(Resort(), 0);
    EXPECT_EQ(records::LastNamesInDataFile(), c.after);
    EXPECT_EQ(records::IndexLines(), records::IndexFor(c.after));
    EXPECT_FALSE(dosfile::Exists(phonefile::TempFileName));
  }
}

// The index is written from the records as they go out: it must be the very file a rebuild
// from the new data file writes, whatever the names hold.
TEST_F(ResortTest, TheIndexWrittenWithTheSortIsTheOneARebuildWrites) {
  records::WriteDataFile(records::AwkwardLastNames());
  EXPECT_EQ(Resort(), 0);
  EXPECT_EQ(support::ReadFile(std::string(phonefile::DataFileName)),
            records::Bytes(records::SortedByLastName(records::AwkwardLastNames())));
  records::ExpectIndexAsRebuilt();
  EXPECT_FALSE(dosfile::Exists(indexfile::IndexScratchName));
}

TEST_F(ResortTest, EqualKeysKeepTheirRecords) {
  records::WriteDataFile({records::Make("Smith", "First"), records::Make("Adams"), records::Make("Smith", "Second")});
  Resort();
  const std::string bytes = support::ReadFile(std::string(phonefile::DataFileName));
  EXPECT_LT(bytes.find("First"), bytes.find("Second"));
}

TEST_F(ResortTest, WindowsAndFinalScreen) {
  records::WritePhoneBook({"B", "A"});
  Keys({});
  EXPECT_THROW(recedit::ResortByLastName(), headless::OutOfKeys);
  EXPECT_EQ(RowText(14, 32, 49), "Sorting completed.");
  EXPECT_EQ(support::Attr(32, 14), 0x1B);
  EXPECT_EQ(RowText(15, 32, 50), "  Press Any key ...");
  EXPECT_EQ(RowText(1, 1, 3), "\xDB\xDB\xDB");
  EXPECT_EQ(clock->Pauses().back(), 100);
  Keys({'x'});
  support::RunAction(recedit::ResortByLastName);
  EXPECT_EQ(support::Attr(1, 1), 0x02);
  EXPECT_EQ(support::Char(1, 1), 0);
}

TEST_F(ResortTest, SortingWindowBlinks) {
  records::WritePhoneBook({"A"});
  std::size_t pauses = clock->ScreensAtPauses().size();
  Resort();
  const video::Memory& during = clock->ScreensAtPauses().at(pauses);  // the 100 ms pause
  EXPECT_EQ(during[video::CellOffset(33, 14)], 'S');
  EXPECT_EQ(during[video::CellOffset(33, 14) + 1], 0x9E);
}

// Signals during the re-sort's reads, writes and closes (a terminal resize, on a network file
// system) change nothing of its outcome.
TEST_F(ResortTest, SignalsDuringTheSortChangeNothing) {
  records::WritePhoneBook({"Smith", "Adams", "Jones"});
  filefaults::InterruptEveryOtherCall(true);
  EXPECT_EQ(Resort(), 0);
  filefaults::InterruptEveryOtherCall(false);
  EXPECT_EQ(records::LastNamesInDataFile(), (std::vector<std::string>{"Adams", "Jones", "Smith"}));
  EXPECT_EQ(records::IndexLines(), records::IndexFor({"Adams", "Jones", "Smith"}));
}

TEST_F(ResortTest, TheSortingWindowIsShownBeforeTheWorkStarts) {
  records::WritePhoneBook({"A"});
  EXPECT_EQ(ShownWhenWorkBegan(33, 14, 'S', [&] { Resort(); }), 1);
}

TEST_F(ResortTest, TrailingFragmentStopsWithError100) {
  records::WritePhoneBook({"B", "A"});
  const std::string before = support::ReadFile(std::string(phonefile::DataFileName));
  support::WriteFile(std::string(phonefile::DataFileName), before + "frag");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Resort(), 100);
  EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("Runtime error 100 at ", 0), 0u);
  EXPECT_EQ(support::ReadFile(std::string(phonefile::DataFileName)), before + "frag");
}

TEST_F(ResortTest, MissingFilesAreNamedAndTheSortGoesOn) {
  support::WriteFile(std::string(phonefile::TempFileName), "");
  recedit::ReplaceDataFile();
  EXPECT_EQ(RowText(1, 1, 29), " Can't Find VELDOR{}.DAT. . .");
  EXPECT_TRUE(dosfile::Exists(phonefile::DataFileName));
  recedit::ReplaceDataFile();
  EXPECT_EQ(RowText(2, 1, 25), " Can't Find TEMP.$$$. . .");
}

// Every stopped re-sort leaves all the records in the old or the new order, and an index
// that is whole; the next lookup finds every record where the data file has it.
TEST_F(ResortTest, AStopAtAnyStepLosesNothing) {
  const std::vector<std::string> before = {"Smith", "Adams", "Jones", "Brown"};
  const std::vector<std::string> after = {"Adams", "Brown", "Jones", "Smith"};
  const auto prepare = [&] {
    records::WritePhoneBook(before);
    Keys({'x'});  // "Sorting completed." waits for a key
  };
  const auto checkRun = [&](int exitCode) {
    const std::vector<std::string> names = records::LastNamesInDataFile();
    EXPECT_TRUE(names == before || names == after);
    const std::vector<std::string> index = records::IndexLines();
    EXPECT_TRUE(index == records::IndexFor(before) || index == records::IndexFor(after));
    const bool through = exitCode == 0 && names == after && index == records::IndexFor(after);
    records::ExpectLookupsFind(before);
    return through;
  };
  EXPECT_TRUE(FailEachFileOperation([] { return support::RunAction(recedit::ResortByLastName); }, prepare, checkRun));
}

}  // namespace

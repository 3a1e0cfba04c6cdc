// The index lookup and the record prompt.
#include "common/indexfile.h"

#include "common/colours.h"
#include "platform/console.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"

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

TEST_F(IndexFileTest, MissingIndexEndsWithTheCriticalErrorBox) {
  Keys({'x'});
  EXPECT_EQ(support::RunAction([] { indexfile::FindRecord("a"); }), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
}

TEST_F(IndexFileTest, PromptScreenCells) {
  records::WritePhoneBook({"Adams", "Smith", "Smithers"});
  phonefile::DataFile data;
  Keys(Text("smi"));
  Keys({Enter});
  EXPECT_EQ(indexfile::AskForRecord(indexfile::DeletePrompt(), data), 2);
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
  EXPECT_EQ(indexfile::AskForRecord(indexfile::EditPrompt(), data), 3);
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
  EXPECT_THROW(indexfile::AskForRecord(indexfile::SearchPrompt(), data), headless::OutOfKeys);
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
    EXPECT_EQ(support::RunAction([&] { indexfile::AskForRecord(indexfile::DeletePrompt(), data); }), 0) << c.name;
    EXPECT_NE(RowText(c.row).find(c.text), std::string::npos) << c.name << ": " << RowText(c.row);
    EXPECT_EQ(display->KeysLeft(), 0) << c.name;
  }
}

TEST_F(IndexFileTest, EmptyIndexFindsNothingEvenForTheEmptyText) {
  records::WriteDataFile({records::Make("Adams")});
  support::WriteFile(std::string(phonefile::IndexFileName), "");
  EXPECT_EQ(indexfile::FindRecord(""), indexfile::NoMatch);
}

TEST_F(IndexFileTest, IndexLongerThanTheDataFileFindsNothingBeyondIt) {
  records::WritePhoneBook({"Adams", "Smith"});
  records::WriteDataFile({records::Make("Adams")});
  phonefile::DataFile data;
  Keys(Text("smith"));
  Keys({Enter});
  EXPECT_THROW(indexfile::AskForRecord(indexfile::DeletePrompt(), data), headless::OutOfKeys);
  EXPECT_EQ(RowText(14, 22, 50), "This entry does not exist ...");
}

}  // namespace

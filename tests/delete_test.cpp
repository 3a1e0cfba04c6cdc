// The delete screen: which record goes, what stays byte for byte, and what a stop at any
// file operation leaves on disk for the next lookup.
#include "tests/support/editor_fixture.h"

namespace {

using editortest::Bytes;
using editortest::DataBytes;
using editortest::WriteBook;
using keys::KeyList;
using keys::operator+;
using keys::Enter;
using keys::Esc;
using keys::Left;
using keys::Text;
using support::Attr;
using support::RowText;

// A number at the prompt picks by position, so "3" picks Clark, index 2.
const std::vector<std::string> Five = {"Adams", "Brown", "Clark", "Davis", "Evans"};

// The record typed at the prompt, and Enter.
std::vector<int> Pick(std::string_view typed) {
  // The record typed, then Enter.
  std::vector<int> keys = Text(typed);
  keys.push_back(Enter);
  return keys;
}


// The index expected after a delete is built from these last names, in book order.
std::vector<std::string> LastNames(const std::vector<phonefile::PhoneRecord>& book) {
  std::vector<std::string> names;
  for (const auto& record : book) names.push_back(record.LastName.Text());
  return names;
}

class DeleteTest : public editortest::EditorTest {};

TEST_F(DeleteTest, RemovesTheRecordAndClosesUpTheOthers) {
  struct Case {
    std::string name;
    std::vector<std::string> book;
    std::string typed;
    std::size_t removed;  // 0-based
  };
  const Case cases[] = {
      {"first", Five, "adams", 0},
      {"middle, by number", Five, "3", 2},
      {"last", Five, "EVANS", 4},
      {"the only one", {"Smith"}, "smith", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    auto book = WriteBook(c.book);
    // The expected book is the written one less the removed record; the data bytes and the index
    // lines are both checked against it.
    book.erase(book.begin() + static_cast<std::ptrdiff_t>(c.removed));
    // Pick the record, 'y' confirms the delete, and 'x' is the key the re-sort takes.
    Keys(Pick(c.typed) + Text("y") + Text("x"));
    EXPECT_EQ(Recedit("%D"), 0);
    EXPECT_EQ(display->KeysLeft(), 0) << "the re-sort took its key";
    EXPECT_EQ(DataBytes(), Bytes(book));
    EXPECT_EQ(records::IndexLines(), records::IndexFor(LastNames(book)));
    // A finished delete leaves no temporary file behind.
    EXPECT_FALSE(dosfile::Exists(phonefile::TempFileName));
  }
}

TEST_F(DeleteTest, NoChangesNothing) {
  WriteBook(Five);
  // 'x' is not an answer key, so the question ignores it, and then n, N or Esc each answer No.
  for (int answer : {int{'n'}, int{'N'}, Esc}) ExpectRunChangesNothing("%D", Pick("brown") + KeyList{'x', answer});
}

TEST_F(DeleteTest, ShowsTheRecordAndIgnoresLeftAtTheQuestion) {
  WriteBook(Five);
  const std::string data = DataBytes();
  // Left is ignored at this question, so the run is still waiting there when the keys run out.
  Keys(Pick("brown") + std::vector<int>{Left});
  EXPECT_THROW(Recedit("%D"), headless::OutOfKeys);
  EXPECT_EQ(RowText(18, 23, 50), "        Delete this entry?  ");
  EXPECT_EQ(RowText(5, 18, 27), "Ann2 Brown");
  EXPECT_EQ(Attr(18, 5), 0x2F) << "white on green";
  EXPECT_EQ(Attr(2, 25) >> 4, 7) << "row 25 light grey";
  EXPECT_EQ(DataBytes(), data);
}

TEST_F(DeleteTest, StoppedAtAnyFileOperationLeavesOldOrNewFilesWhole) {
  std::vector<phonefile::PhoneRecord> after = WriteBook(Five);
  const std::string before = DataBytes();
  after.erase(after.begin() + 2);
  bool sawDeletionScreen = false;
  // The book is written again before each run, so every stop starts from the same five records.
  const auto prepare = [&] {
    WriteBook(Five);
    Keys(Pick("3") + Text("y") + Text("x"));
  };
  const auto checkRun = [&](int exitCode) {
    const std::string data = DataBytes();
    // Whatever operation is failed, the data file must be either the whole old book or the whole
    // new one.
    EXPECT_TRUE(data == before || data == Bytes(after));
    sawDeletionScreen = sawDeletionScreen || (RowText(14, 33, 47) == "Deleting Record" && Attr(33, 14) == 0xCE);
    // A run counts as through only when it exits with 0 and both the data and the index match the
    // book without Clark.
    const bool through =
        exitCode == 0 && data == Bytes(after) && records::IndexLines() == records::IndexFor(LastNames(after));
    records::ExpectLookupsFind(Five);  // whatever index the stop left
    return through;
  };
  // Every file operation in the run is failed in turn, and the helper must also reach a run that
  // goes through.
  EXPECT_TRUE(FailEachFileOperation("%D", prepare, checkRun));
  EXPECT_TRUE(sawDeletionScreen);
}

}  // namespace

// The insert screen: the form, the stored forms of the fields, the two questions and what
// reaches the data file when.
#include "common/colours.h"
#include "recedit/actions.h"
#include "tests/support/editor_fixture.h"

namespace {

using editortest::DataBytes;
using editortest::DataFileRecords;
using editortest::IndexBytes;
using editortest::WriteBook;
using phonefile::PhoneRecord;
using keys::KeyList;
using keys::operator+;
using keys::Enter;
using keys::Esc;
using keys::Left;
using keys::Text;
using support::Attr;
using support::RowText;

// The insert form has this many fields. Form() sends one Enter for each field, so a full form
// always ends on the last field's Enter and the next key reaches the save question.
constexpr int FieldCount = 11;

// The keys of one form: each text typed into its field and ended with Enter, the missing
// ones left empty.
std::vector<int> Form(const std::vector<std::string>& typed = {}) {
  // For example, Form({"ann"}) gives "ann" followed by eleven Enters, and Form() gives eleven bare
  // Enters. Typed entries past FieldCount are never sent.
  std::vector<int> keys;
  for (int k = 0; k < FieldCount; ++k) {
    if (k < static_cast<int>(typed.size())) {
      const auto text = Text(typed[static_cast<std::size_t>(k)]);
      keys.insert(keys.end(), text.begin(), text.end());
    }
    // Enter follows every field, typed or empty, because it is what moves the form to the next
    // field.
    keys.push_back(Enter);
  }
  return keys;
}


// Builds on EditorTest, which supplies the key queue, Recedit, Restart and the screen and file
// checks used below.
class InsertTest : public editortest::EditorTest {
 protected:
  // Runs the insert action on keys that stop it before its end.
  void RunUntilKeysRunOut(const std::vector<int>& keys) {
    Keys(keys);
    // The headless display throws OutOfKeys when the queued keys are used up. Expecting the throw
    // proves the action was still waiting for input, so the screen and data file show that moment
    // of the run.
    EXPECT_THROW(Recedit("%A"), headless::OutOfKeys);
  }
};

TEST_F(InsertTest, DrawsTheFormAndEditsTheFirstField) {
  // With no keys at all, the run stops at its first key read, on the freshly drawn form.
  RunUntilKeysRunOut({});
  EXPECT_EQ(RowText(1, 29, 51), "I N S E R T     D A T A");
  EXPECT_EQ(Attr(29, 1), 0x1F);
  EXPECT_EQ(RowText(25, 3, 26), "Ctrl-Y  -Erase's a Field");
  EXPECT_EQ(Attr(3, 25), 0x74);
  EXPECT_EQ(Attr(11, 25), 0x70);
  EXPECT_EQ(RowText(3, 55, 74), "Inserting Record : 1");
  EXPECT_EQ(Attr(55, 3), 249);
  EXPECT_EQ(RowText(6, 2, 12), "First Name ");
  EXPECT_EQ(RowText(16, 2, 6), "Memo ");
  EXPECT_EQ(RowText(14, 2, 14), "Company Name ");
  EXPECT_EQ(Attr(2, 14), 0x3F);
  // Only the field being edited has its own colour; the fields that come later stay hidden until
  // they are reached.
  EXPECT_EQ(Attr(14, 6), 0xE0) << "the field being edited";
  EXPECT_EQ(Attr(46, 6), 0x00) << "fields still to come are black on black";
  EXPECT_EQ(Attr(79, 19), 0x00);
}

TEST_F(InsertTest, StoresEachFieldInItsFormWhileTheFormShowsWhatWasTyped) {
  struct Case {
    std::string typed;
    std::string stored;
    std::string_view (*field)(const PhoneRecord&);
  };
  // Each case pairs the text typed into one field, in form order, with the form it is stored in.
  // The lambda picks that field out of a saved record.
  const Case cases[] = {
      {"o'brien", "O'brien", [](const PhoneRecord& r) { return r.FirstName.View(); }},
      {"smith", "Smith", [](const PhoneRecord& r) { return r.LastName.View(); }},
      {"12 main st", "12 Main St", [](const PhoneRecord& r) { return r.Street.View(); }},
      {"new york", "New York", [](const PhoneRecord& r) { return r.City.View(); }},
      {"ny", "NY", [](const PhoneRecord& r) { return r.State.View(); }},
      {"10001", "10001", [](const PhoneRecord& r) { return r.ZipCode.View(); }},
      {"(212) 555-call", "(212) 555-CALL", [](const PhoneRecord& r) { return r.Telephone.View(); }},
      {"42", "42", [](const PhoneRecord& r) { return r.Extension.View(); }},
      {"acme & co, inc.", "acme & co, inc.", [](const PhoneRecord& r) { return r.Company.View(); }},
      {"call ~ after 5 \xE9t\xE9", "call ~ after 5 \xE9t\xE9", [](const PhoneRecord& r) { return r.Memo1.View(); }},
      {"", "", [](const PhoneRecord& r) { return r.Memo2.View(); }},
  };
  std::vector<std::string> typed;
  for (const Case& c : cases) typed.push_back(c.typed);
  RunUntilKeysRunOut(Form(typed));
  // The first run stops after the last field, so the form still shows the lowercase text as typed,
  // while the stored form is capitalised.
  EXPECT_EQ(RowText(6, 46, 50), "smith");
  EXPECT_EQ(RowText(10, 9, 10), "ny");
  EXPECT_EQ(RowText(8, 10, 19), "12 main st");

  // The second run starts afresh on an empty book. "y" saves, "n" declines more data, and "x" is
  // the key taken at the end of the run.
  Restart();
  WriteBook({});
  Keys(Form(typed) + Text("yn") + Text("x"));
  EXPECT_EQ(Recedit("%A"), 0);
  const auto saved = DataFileRecords();
  ASSERT_EQ(saved.size(), 1u);
  for (const Case& c : cases) EXPECT_EQ(c.field(saved[0]), c.stored) << "typed " << c.typed;
}

TEST_F(InsertTest, FieldsRefuseCharactersOutsideTheirSet) {
  // Refused characters are dropped without a trace. For example, "jo3hn" is stored as "John",
  // "9a8b7" as "987" and "5.5" as "55", and the "." after "st" is lost too.
  Keys(Form({"jo3hn", "smi7th", "12 main st.", "par1is", "n2y", "9a8b7", "5.5", "1x2"}) + Text("ynx"));
  EXPECT_EQ(Recedit("%A"), 0);
  const auto saved = DataFileRecords();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].FirstName.View(), "John");
  EXPECT_EQ(saved[0].LastName.View(), "Smith");
  EXPECT_EQ(saved[0].Street.View(), "12 Main St");
  EXPECT_EQ(saved[0].City.View(), "Paris");
  EXPECT_EQ(saved[0].State.View(), "NY");
  EXPECT_EQ(saved[0].ZipCode.View(), "987");
  EXPECT_EQ(saved[0].Telephone.View(), "55");
  EXPECT_EQ(saved[0].Extension.View(), "12");
}

// Imported names hold code page 437's letters, so the names, places and the company take
// them as typed, stored as an import stores them; the telephone takes "+" for numbers from
// abroad. State keeps to A-Z.
TEST_F(InsertTest, NamesPlacesAndCompanyTakeTheCodePagesLetters) {
  // The extension is left empty. The state's first byte is refused, so only the "z" remains and it
  // is stored as "Z".
  Keys(Form({"\x82mile", "\x94ZT\x9ARK", "m\x81hlenweg 3", "z\x81rich", "\x9Az", "8001", "+41 44 555",
             "", "caf\x82 M\x81ller"}) +
       Text("ynx"));
  EXPECT_EQ(Recedit("%A"), 0);
  const auto saved = DataFileRecords();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].FirstName.View(), "\x90mile");
  EXPECT_EQ(saved[0].LastName.View(), "\x99zt\x81rk");
  EXPECT_EQ(saved[0].Street.View(), "M\x81hlenweg 3");
  EXPECT_EQ(saved[0].City.View(), "Z\x81rich");
  EXPECT_EQ(saved[0].State.View(), "Z");
  EXPECT_EQ(saved[0].Telephone.View(), "+41 44 555");
  EXPECT_EQ(saved[0].Company.View(), "caf\x82 M\x81ller");
}

// A run stopped anywhere keeps every record confirmed so far; the counter names the record
// the form is for; Left says yes only where keys are read plainly.
TEST_F(InsertTest, StoppedRunKeepsConfirmedRecords) {
  struct Case {
    std::string name;
    std::vector<int> keys;
    std::string counter;
    std::string question;  // on the screen when the keys ran out, or none for a fresh form
    std::size_t recordsOnDisk;
  };
  // "not saved, next form" keeps the counter at 1 because nothing was stored. "Y" in the two-saved
  // case shows that a capital answer works like a lowercase one.
  const Case cases[] = {
      {"first form", {}, "1", "", 0},
      {"at the save question", Form({"ann"}), "1", "        Save this record? ", 0},
      {"saved, at the next question", Form({"ann"}) + Text("y"), "1", "        Insert more data? ", 1},
      {"saved, next form", Form({"ann"}) + Text("yy"), "2", "", 1},
      {"two saved, third form", Form({"ann"}) + Text("yY") + Form({"bob"}) + std::vector<int>{Enter, 'k'}, "3", "", 2},
      {"not saved, next form", Form({"ann"}) + Text("ny"), "1", "", 0},
      {"Left ignored when saving", Form({"ann"}) + std::vector<int>{Left}, "1", "        Save this record? ", 0},
      {"Left says more", Form({"ann"}) + std::vector<int>{'n', Left}, "1", "", 0},
      {"x ignored when saving", Form({"ann"}) + Text("xy"), "1", "        Insert more data? ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    WriteBook({});
    RunUntilKeysRunOut(c.keys);
    const std::string counter = "Inserting Record : " + c.counter;
    // The end column is 54 plus the text's length, so the range covers exactly the counter. For
    // example, "Inserting Record : 1" has 20 characters and spans columns 55 to 74, as in the
    // first test.
    EXPECT_EQ(RowText(3, 55, 54 + static_cast<int>(counter.size())), counter);
    EXPECT_EQ(DataFileRecords().size(), c.recordsOnDisk);
    if (c.question.empty()) {
      // Columns 36 to 43 of row 11 hold the question box's " Verify " title only while a box is
      // shown.
      EXPECT_NE(RowText(11, 36, 43), " Verify ") << "a new form covers the question";
    } else {
      // The question text starts at column 23 of row 13, and its end column is derived the same
      // way as the counter's.
      EXPECT_EQ(RowText(13, 23, 22 + static_cast<int>(c.question.size())), c.question);
    }
  }
}

TEST_F(InsertTest, NoAndNoChangesNothing) {
  WriteBook({"Brown", "Young"});
  // Each pair answers "no" to saving and then "no" to inserting more, given as lowercase letters,
  // as Esc, and as capitals.
  for (const KeyList& answers : {Text("nn"), KeyList{Esc, Esc}, Text("NN")}) {
    ExpectRunChangesNothing("%A", Form({"ann", "adams"}) + answers);
  }
}

TEST_F(InsertTest, SavedRecordIsSortedInWhenTheRunEnds) {
  WriteBook({"Brown", "Young"});
  // Ann Adams is saved, Bob Zorn is declined, and "x" is queued for the end of the run.
  Keys(Form({"ann", "adams"}) + Text("yy") + Form({"bob", "zorn"}) + Text("nn") + Text("x"));
  EXPECT_EQ(Recedit("%A"), 0);
  // No keys are left, which shows that the final "x" was read by the re-sort step.
  EXPECT_EQ(display->KeysLeft(), 0) << "the re-sort took its key";
  // Adams was appended to the data file and then sorted ahead of Brown, and the index lines agree
  // with the new order.
  EXPECT_EQ(records::LastNamesInDataFile(), (std::vector<std::string>{"Adams", "Brown", "Young"}));
  EXPECT_EQ(records::IndexLines(), records::IndexFor({"Adams", "Brown", "Young"}));
  EXPECT_EQ(DataFileRecords()[0].FirstName.View(), "Ann");
  EXPECT_EQ(DataFileRecords()[0].Memo2.View(), "") << "an empty field is stored empty";
}

TEST_F(InsertTest, EndsOnTheErrorBoxWithoutDataFile) {
  // Only the colour file exists; no book is written, so the data file is absent.
  ASSERT_TRUE(colours::OpenColourFile());
  Keys({'x'});
  EXPECT_EQ(support::RunAction(recedit::InsertRecords), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
  // The error path leaves no data file behind.
  EXPECT_FALSE(dosfile::Exists(phonefile::DataFileName));
}

}  // namespace

namespace {

// A run stopped at any file operation keeps the book whole: as it was, with the saved record
// appended, or sorted; every record is found at the next lookup.
TEST_F(InsertTest, StoppedAtAnyFileOperationLeavesTheBookWhole) {
  // A stopped run may leave the book in any of these three states, but in no other.
  const std::vector<std::string> before = {"Brown", "Young"};
  const std::vector<std::string> appended = {"Brown", "Young", "Adams"};
  const std::vector<std::string> sorted = {"Adams", "Brown", "Young"};
  const auto prepare = [&] {
    WriteBook(before);
    // One record is saved, "n" ends the inserting, and "x" feeds the closing re-sort.
    Keys(Form({"ann", "adams"}) + Text("yn") + Text("x"));
  };
  // Every lookup must find the names present, whatever state the book was left in. The lambda
  // returns true only for a run that went all the way: exit code 0, sorted data and a matching
  // index.
  const auto checkRun = [&](int exitCode) {
    const std::vector<std::string> names = records::LastNamesInDataFile();
    EXPECT_TRUE(names == before || names == appended || names == sorted);
    const bool through = exitCode == 0 && names == sorted && records::IndexLines() == records::IndexFor(sorted);
    records::ExpectLookupsFind(names);
    return through;
  };
  // Passes the setup and the check to the fixture's FailEachFileOperation and expects it to report
  // true.
  EXPECT_TRUE(FailEachFileOperation("%A", prepare, checkRun));
}

}  // namespace

// The edit screen: the confirmed card, the field menu, each item's fields and what is
// written back, re-sorted or left alone.
#include "platform/video.h"
#include "tests/support/editor_fixture.h"

namespace {

using editortest::Bytes;
using editortest::DataBytes;
using editortest::DataFileRecords;
using editortest::IndexBytes;
using editortest::WriteBook;
using phonefile::PhoneRecord;
using keys::operator+;
using keys::Down;
using keys::Enter;
using keys::Esc;
using keys::F1;
using keys::Left;
using keys::Right;
using keys::Text;
using keys::Up;
using support::Attr;
using support::RowText;

// Brown sits at index 1 of this book, which is why later tests edit book[1] and expect the menu's
// record there.
const std::vector<std::string> Three = {"Adams", "Brown", "Clark"};

using keys::KeyList;


// Each answer on the screen ends with Enter: Typed("brown") is b, r, o, w, n, Enter.
KeyList Typed(std::string_view text) { return Text(text) + KeyList{Enter}; }

// Brown picked and confirmed: the menu stands at item 1.
KeyList PickBrown() { return Typed("brown") + KeyList{'y'}; }

// From item 1 to the item, and Enter.
KeyList Choose(int item) { return KeyList(static_cast<std::size_t>(item - 1), Right) + KeyList{Enter}; }

// Column x and row y of the first cell of a menu item. Attr takes the column first, while RowText
// takes the row first.
struct ItemPlace {
  int x;
  int y;
};
// Eight items, four to a row on rows 20 and 23; item n is at index n - 1.
constexpr ItemPlace ItemPlaces[] = {{7, 20}, {25, 20}, {43, 20}, {61, 20}, {7, 23}, {25, 23}, {43, 23}, {61, 23}};

// Returns every item whose first cell shows the highlight attribute, so a test can check that
// exactly one item is lit.
std::vector<int> HighlightedItems() {
  std::vector<int> items;
  for (int item = 1; item <= 8; ++item) {
    const ItemPlace& place = ItemPlaces[item - 1];
    if (Attr(place.x, place.y) == 0x3E) items.push_back(item);
  }
  return items;
}

class EditTest : public editortest::EditorTest {
 protected:
  // Recedit is expected to stop by throwing OutOfKeys when the queued keys are used up, so the
  // screen stays as it was while it waited for the next key.
  void RunUntilKeysRunOut(const KeyList& keys) {
    Keys(keys);
    EXPECT_THROW(Recedit("%E"), headless::OutOfKeys);
  }
};

TEST_F(EditTest, ConfirmedRecordStandsReadyForTheMenu) {
  WriteBook(Three);
  RunUntilKeysRunOut(Typed("brown"));
  EXPECT_EQ(RowText(18, 23, 49), "         Edit this entry?  ");
  EXPECT_EQ(RowText(5, 18, 33), "Ann2       Brown") << "the names where they are edited";
  EXPECT_EQ(Attr(18, 5), 0x3F);
  EXPECT_EQ(Attr(3, 7), 0x34) << "labels red on cyan";

  // Restart gives a fresh program run; the book written above stays on disk.
  Restart();
  RunUntilKeysRunOut(PickBrown());
  // The high nibble is the background colour: 3 matches the card's cyan in 0x34 and 0x3F.
  EXPECT_EQ(Attr(30, 18) >> 4, 3) << "the question and its shadow are gone";
  // Column 21 matches column 20, so the prompt's shadow is no longer drawn there.
  EXPECT_EQ(Attr(21, 20), Attr(20, 20));
  EXPECT_EQ(RowText(25, 2, 4), "Use");
  EXPECT_EQ(RowText(25, 6, 12), "\x1A \x1B \x19\x18 ");
  EXPECT_EQ(Attr(6, 25), 0x74);
  EXPECT_EQ(RowText(25, 14, 51), "to highlight a choice and press ENTER.");
  EXPECT_EQ(RowText(25, 62, 80), "Esc -Return to Menu");
  EXPECT_EQ(Attr(62, 25), 0x74);
  EXPECT_EQ(Attr(66, 25), 0x70);
  EXPECT_EQ(RowText(20, 7, 19), " First Name  ");
  EXPECT_EQ(RowText(23, 61, 73), " Return/Menu ");
  EXPECT_EQ(Attr(25, 20), 0x17) << "items light grey on blue";
  EXPECT_EQ(HighlightedItems(), std::vector<int>{1});
  EXPECT_NE(video::CursorShape(), video::NormalCursorShape) << "the cursor is hidden";
}

// A damaged record's names may hold control characters: they show as their signs, in place,
// and the card around them stays whole.
TEST_F(EditTest, ControlCharactersInTheNamesStayInTheirCells) {
  // WriteBook returns the records it wrote, so the names can be damaged and the data file
  // rewritten before the run.
  auto book = WriteBook({"Brown"});
  book[0].FirstName.Assign("A\x07" "b");
  book[0].LastName.Assign("Br\r\now\x08n");
  records::WriteDataFile(book);
  RunUntilKeysRunOut(Typed("1"));
  EXPECT_EQ(RowText(5, 18, 36), "A\x07" "b        Br\r\now\x08n");
  EXPECT_EQ(Attr(35, 5), 0x3F);
  EXPECT_EQ(RowText(6, 1, 2), std::string(1, '\xB3') + " ") << "the next row untouched";
  // The bell character in the first name is drawn as a sign, so no bell is rung.
  EXPECT_EQ(display->Bells(), 0);
}

TEST_F(EditTest, ArrowsMoveTheHighlight) {
  struct Case {
    KeyList keys;
    int highlighted;
  };
  // The menu is two rows of four and the highlight wraps. Left from item 1 goes to 8, Right from 4
  // goes to 5, and Left then Up from 8 goes to 4. The keys 'x' and 'k' are ignored.
  const Case cases[] = {
      {{Up}, 1},
      {{Left}, 8},
      {{Down}, 5},
      {{Right, Right, Right}, 4},
      {{Right, Right, Right, Right}, 5},
      {{Right, Right, Right, Down}, 8},
      {{Left, Right}, 1},
      {{Left, Up}, 4},
      {{Left, Down}, 8},
      {{Down, Left}, 4},
      {{'x', 'k', Right}, 2},
  };
  WriteBook(Three);
  for (const Case& c : cases) {
    Restart();
    RunUntilKeysRunOut(PickBrown() + c.keys);
    EXPECT_EQ(HighlightedItems(), std::vector<int>{c.highlighted}) << "after " << c.keys.size() << " keys";
  }
}

TEST_F(EditTest, F1WritesALineEndThatScrollsTheScreen) {
  WriteBook(Three);
  RunUntilKeysRunOut(PickBrown() + KeyList{F1});
  // After F1 the card sits one row higher, while the menu is still read at row 20.
  EXPECT_EQ(RowText(3, 60, 66), "Record ") << "the card moved up one row";
  EXPECT_EQ(RowText(20, 7, 19), " First Name  ");
  EXPECT_EQ(HighlightedItems(), std::vector<int>{1});
}

TEST_F(EditTest, OnlyTheTelephoneRewritesTheRecordInPlace) {
  auto book = WriteBook(Three);
  const std::string index = IndexBytes();
  // Item 4 is the telephone; the lowercase letters typed are stored uppercase.
  Keys(PickBrown() + Choose(4) + Typed("(212) 555-abcd") + KeyList{Esc});
  EXPECT_EQ(Recedit("%E"), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  book[1].Telephone.Assign("(212) 555-ABCD");
  EXPECT_EQ(DataBytes(), Bytes(book));
  // The name did not change, so the record keeps its place and the index bytes stay the same.
  EXPECT_EQ(IndexBytes(), index);
}

TEST_F(EditTest, TypingTheLastNameReSorts) {
  struct Case {
    std::string typed;
    std::vector<std::string> order;
    std::size_t editedAt;
  };
  // editedAt is where Brown's record ends up. "zorn" sorts after Clark, so it moves to index 2,
  // and "ab" sorts before Adams, so it moves to 0.
  const Case cases[] = {
      {"brown", {"Adams", "Brown", "Clark"}, 1},
      {"zorn", {"Adams", "Clark", "Zorn"}, 2},
      {"ab", {"Ab", "Adams", "Clark"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Restart();
    WriteBook(Three);
    // After Esc, the 'x' is the key the re-sort takes, so no keys should be left.
    Keys(PickBrown() + Choose(2) + Typed(c.typed) + KeyList{Esc, 'x'});
    EXPECT_EQ(Recedit("%E"), 0);
    EXPECT_EQ(display->KeysLeft(), 0) << "the re-sort took its key";
    EXPECT_EQ(records::LastNamesInDataFile(), c.order);
    EXPECT_EQ(records::IndexLines(), records::IndexFor(c.order));
    // Ann2 is Brown's first name, so it marks the edited record wherever the sort put it.
    EXPECT_EQ(DataFileRecords().at(c.editedAt).FirstName.View(), "Ann2");
  }
}

TEST_F(EditTest, EscAndReturnMenuBothWriteTheRecord) {
  // From item 6, Right twice reaches item 8, Return/Menu.
  for (const KeyList& leave : {KeyList{Esc}, KeyList{Right, Right, Enter}}) {
    Restart();
    auto book = WriteBook(Three);
    Keys(PickBrown() + Choose(6) + Typed("new co") + leave);
    EXPECT_EQ(Recedit("%E"), 0);
    EXPECT_EQ(display->KeysLeft(), 0);
    book[1].Company.Assign("new co");
    EXPECT_EQ(DataBytes(), Bytes(book));
  }
}

TEST_F(EditTest, NoAtTheQuestionWritesNothing) {
  WriteBook(Three);
  const std::string data = DataBytes(), index = IndexBytes();
  for (int answer : {int{'n'}, int{'N'}, Esc}) {
    Restart();
    // Each answer given after Left leaves both files byte for byte as they were.
    Keys(Typed("brown") + KeyList{Left, answer});
    EXPECT_EQ(Recedit("%E"), 0);
    EXPECT_EQ(display->KeysLeft(), 0);
    EXPECT_EQ(DataBytes(), data);
    EXPECT_EQ(IndexBytes(), index);
  }
}

TEST_F(EditTest, AddressWithFourEntersEmptiesItsFields) {
  auto book = WriteBook(Three);
  book[1].Street.Assign("12 Main St");
  book[1].City.Assign("Springfield");
  book[1].State.Assign("IL");
  book[1].ZipCode.Assign("62701");
  records::WriteDataFile(book);
  // Item 3 takes street, city, state and zip in turn; four empty answers clear all four, and the
  // test then checks that the telephone and last name are untouched.
  Keys(PickBrown() + Choose(3) + KeyList{Enter, Enter, Enter, Enter, Esc});
  EXPECT_EQ(Recedit("%E"), 0);
  const PhoneRecord edited = DataFileRecords().at(1);
  EXPECT_EQ(edited.Street.View(), "");
  EXPECT_EQ(edited.City.View(), "");
  EXPECT_EQ(edited.State.View(), "");
  EXPECT_EQ(edited.ZipCode.View(), "");
  EXPECT_EQ(edited.Telephone.View(), book[1].Telephone.View());
  EXPECT_EQ(edited.LastName.View(), "Brown");
}

TEST_F(EditTest, EachFieldTakesTheEditScreensCharactersAndForm) {
  struct Case {
    int item;
    std::string typed;
    std::string stored;
    std::string_view (*field)(const PhoneRecord&);
  };
  // The cases follow menu order. Cases that share an item go on to that item's next field: item 3
  // has four fields and item 7 has two memo lines. Letters are dropped from the zip, "n.c" becomes
  // NC, and the tilde is dropped from the company.
  const Case cases[] = {
      {1, "o'neil & jo", "Oneil & Jo", [](const PhoneRecord& r) { return r.FirstName.View(); }},
      {2, "o'hara2", "O'hara", [](const PhoneRecord& r) { return r.LastName.View(); }},
      {3, "12-b main st.", "12-B Main St", [](const PhoneRecord& r) { return r.Street.View(); }},
      {3, "winston-salem & co", "Winston-salem & Co", [](const PhoneRecord& r) { return r.City.View(); }},
      {3, "n.c", "NC", [](const PhoneRecord& r) { return r.State.View(); }},
      {3, "27a101", "27101", [](const PhoneRecord& r) { return r.ZipCode.View(); }},
      {4, "(919) 555-abcd", "(919) 555-ABCD", [](const PhoneRecord& r) { return r.Telephone.View(); }},
      {5, "12a3", "123", [](const PhoneRecord& r) { return r.Extension.View(); }},
      {6, "o'hara & {sons}~", "o'hara & {sons}", [](const PhoneRecord& r) { return r.Company.View(); }},
      {7, "a~b}\xC8" "c", "ab}c", [](const PhoneRecord& r) { return r.Memo1.View(); }},
      {7, "second line", "second line", [](const PhoneRecord& r) { return r.Memo2.View(); }},
  };
  WriteBook({"Brown"});
  KeyList keys = Typed("1") + KeyList{'y'};
  int current = 1;
  for (const Case& c : cases) {
    // The first case has item 1, the same as current, so &c == cases forces its zero Rights and
    // Enter. After that, moving from item 2 to item 3 adds one Right and an Enter, because the
    // menu stays on the last item chosen.
    if (c.item != current || &c == cases) {
      keys = keys + KeyList(static_cast<std::size_t>(c.item - current), Right) + KeyList{Enter};
      current = c.item;
    }
    keys = keys + Typed(c.typed);
  }
  RunUntilKeysRunOut(keys);
  // The first run stops waiting for keys, so the card still shows the state as typed, before it is
  // stored uppercase.
  EXPECT_EQ(RowText(9, 52, 53), "nc") << "the card shows what was typed";
  EXPECT_EQ(Attr(52, 9), 0x3F) << "repainted white on cyan";
  EXPECT_EQ(Attr(79, 15), 0x3F);

  Restart();
  WriteBook({"Brown"});
  // The second run adds Esc and the key the re-sort takes, so the record is written and the stored
  // forms can be checked.
  Keys(keys + KeyList{Esc, 'x'});
  EXPECT_EQ(Recedit("%E"), 0);
  const auto saved = DataFileRecords();
  ASSERT_EQ(saved.size(), 1u);
  for (const Case& c : cases) EXPECT_EQ(c.field(saved[0]), c.stored) << "typed " << c.typed;
}

// The edit screen takes the code page's letters where the insert screen does, and "+" in the
// telephone; state and memo keep their sets.
TEST_F(EditTest, NamesPlacesAndCompanyTakeTheCodePagesLetters) {
  WriteBook({"Brown"});
  // Choose(2) here moves one item to the right of the current one. The empty Typed leaves the
  // second memo line blank.
  Keys(Typed("1") + KeyList{'y', Enter} + Typed("\x82mile") + Choose(2) + Typed("\x94zt\x81rk") + Choose(2) +
       Typed("m\x81hlenweg 3") + Typed("z\x81rich") + Typed("\x9Az") + Typed("8001") + Choose(2) +
       Typed("+41 44") + Choose(3) + Typed("caf\x82") + Choose(2) + Typed("\x82t\x82") + Typed("") + KeyList{Esc, 'x'});
  EXPECT_EQ(Recedit("%E"), 0);
  const auto saved = DataFileRecords();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].FirstName.View(), "\x90mile");
  EXPECT_EQ(saved[0].LastName.View(), "\x99zt\x81rk");
  EXPECT_EQ(saved[0].Street.View(), "M\x81hlenweg 3");
  EXPECT_EQ(saved[0].City.View(), "Z\x81rich");
  // The state keeps its own set, so only the Z is stored; the memo drops the code-page letters,
  // leaving "t".
  EXPECT_EQ(saved[0].State.View(), "Z");
  EXPECT_EQ(saved[0].Telephone.View(), "+41 44");
  EXPECT_EQ(saved[0].Company.View(), "caf\x82");
  EXPECT_EQ(saved[0].Memo1.View(), "t");
}

TEST_F(EditTest, StoppedAtAnyFileOperationLeavesOldOrNewFilesWhole) {
  const std::vector<std::string> five = {"Adams", "Brown", "Clark", "Davis", "Evans"};
  auto inPlace = WriteBook(five);
  const std::string before = DataBytes();
  inPlace[2].LastName.Assign("Aaron");
  auto sorted = inPlace;
  // Moves index 2 to the front: Adams, Brown, Aaron, Davis, Evans becomes Aaron, Adams, Brown,
  // Davis, Evans.
  std::rotate(sorted.begin(), sorted.begin() + 2, sorted.begin() + 3);
  const std::vector<std::string> sortedNames = {"Aaron", "Adams", "Brown", "Davis", "Evans"};
  const auto prepare = [&] {
    WriteBook(five);
    Keys(Typed("3") + KeyList{'y'} + Choose(2) + Typed("aaron") + KeyList{Esc, 'x'});
  };
  const auto checkRun = [&](int exitCode) {
    const std::string data = DataBytes();
    // At any stop the data file is whole: either the old bytes, the renamed record still in place,
    // or the full sort.
    EXPECT_TRUE(data == before || data == Bytes(inPlace) || data == Bytes(sorted));
    // Only a run that exits with 0 and leaves both the sorted data and its index counts as gone
    // through.
    const bool through = exitCode == 0 && data == Bytes(sorted) && records::IndexLines() == records::IndexFor(sortedNames);
    // Clark is in the list as well, so the names are found whether the index left is the old one
    // or the new one.
    records::ExpectLookupsFind({"Aaron", "Adams", "Brown", "Clark", "Davis", "Evans"});  // whatever index the stop left
    return through;
  };
  EXPECT_TRUE(FailEachFileOperation("%E", prepare, checkRun));
}

}  // namespace

// The edit screen: the record on its card, a menu of field groups below it, and each chosen
// group typed anew in place on the card.
#include "recedit/actions.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/fieldchars.h"
#include "common/fieldedit.h"
#include "common/phonefile.h"
#include "common/recordprompt.h"
#include "common/scrutil.h"
#include "common/storedtext.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "recedit/pickrecord.h"
#include "recedit/recordfields.h"
#include "recedit/resort.h"

namespace recedit {
namespace {

using phonefile::PhoneRecord;

using namespace pccolour;
constexpr int QuestionRow = 16;
constexpr int CardSlot = 5;

constexpr std::string_view EditQuestion = "         Edit this entry?  ";

struct MenuItem {
  int x;
  int y;
  std::string_view text;
};

constexpr std::array<MenuItem, 8> Menu{{
    {7, 20, " First Name  "},
    {25, 20, " Last Name   "},
    {43, 20, " Address     "},
    {61, 20, " Telephone   "},
    {7, 23, " Extension   "},
    {25, 23, " Company     "},
    {43, 23, " Memo        "},
    {61, 23, " Return/Menu "},
}};
constexpr int ItemCount = static_cast<int>(Menu.size());
constexpr int ItemsPerRow = 4;
constexpr int LastNameItem = 2;
constexpr int ReturnItem = 8;

struct CardField {
  int item;
  RecordField field;
  int x;
  int y;
  fieldedit::CharSet accepted;
  StoredForm form;
  int repaintFrom;  // columns of the row given back their card colours
  int repaintTo;
};

// Places of the card at row 3, but the last name stands where the names line puts it.
std::vector<CardField> BuildCardFields() {
  const auto letters = fieldchars::Letters(" &");
  const auto lastName = fieldchars::Letters(" &'");
  const auto street = fieldchars::LettersAndDigits(" -");
  const auto city = fieldchars::Letters(" &-");
  const auto state = fieldchars::PlainLetters(" &-");
  const auto digits = fieldchars::DigitsOnly();
  const auto telephone = fieldchars::PlainLettersAndDigits(" ()-+");
  const auto company = fieldchars::TextAndLetters();
  const auto memo = fieldchars::PlainText();
  using enum storedtext::StoredForm;  // clang 14 takes no alias here
  return {
      {1, FieldOf<&PhoneRecord::FirstName>(), 18, 5, letters, CapitalisedWords, 18, 28},
      {2, FieldOf<&PhoneRecord::LastName>(), 29, 5, lastName, CapitalisedWords, 29, 49},
      {3, FieldOf<&PhoneRecord::Street>(), 18, 7, street, CapitalisedWords, 18, 48},
      {3, FieldOf<&PhoneRecord::City>(), 18, 9, city, CapitalisedWords, 18, 48},
      {3, FieldOf<&PhoneRecord::State>(), 52, 9, state, Capitals, 52, 54},
      {3, FieldOf<&PhoneRecord::ZipCode>(), 69, 9, digits, AsTyped, 69, 74},
      {4, FieldOf<&PhoneRecord::Telephone>(), 18, 11, telephone, Capitals, 18, 34},
      {5, FieldOf<&PhoneRecord::Extension>(), 52, 11, digits, AsTyped, 52, 56},
      {6, FieldOf<&PhoneRecord::Company>(), 18, 13, company, AsTyped, 18, 48},
      {7, FieldOf<&PhoneRecord::Memo1>(), 2, 15, memo, AsTyped, 2, 79},
      {7, FieldOf<&PhoneRecord::Memo2>(), 2, 16, memo, AsTyped, 2, 79},
  };
}

const std::vector<CardField>& CardFields() {
  static const std::vector<CardField> fields = BuildCardFields();
  return fields;
}

// The two names where they are edited: the last name gets columns of its own. Written into
// the cells, as the card is, so that a control character in a damaged name shows as its
// sign instead of moving the cursor or ringing the bell.
void ShowNamesLine() {
  const PhoneRecord& record = phonefile::RecordBuffer();
  scrutil::ShowText(18, 5, White, Cyan, record.FirstName.Text() + std::string(11, ' '));
  scrutil::ShowText(29, 5, White, Cyan, record.LastName.View());
}

// Takes the confirmation box and its shadow away again.
void RemoveQuestion() {
  windows::RestoreArea(CardSlot, 21, QuestionRow, 58, QuestionRow + 7, 21, QuestionRow);
  windows::FreeScreen(CardSlot);
}

void DrawMenuHelp() {
  scrutil::ShowText(2, 25, Black, LightGrey, "Use");
  console::TextColor(Red);
  console::TextBackground(LightGrey);
  console::WriteAt(6, 25, "\x1A \x1B \x19\x18 ");
  scrutil::ShowText(14, 25, Black, LightGrey, "to highlight a choice and press ENTER.");
  scrutil::ShowText(62, 25, Black, LightGrey, "Esc -Return to Menu");
  console::WriteAt(62, 25, "Esc");
}

void DrawItem(int item, bool highlighted) {
  const MenuItem& shown = Menu[static_cast<std::size_t>(item - 1)];
  if (highlighted) {
    scrutil::ShowText(shown.x, shown.y, Yellow, Cyan, shown.text);
  } else {
    scrutil::ShowText(shown.x, shown.y, LightGrey, Blue, shown.text);
  }
}

void DrawMenu(int current) {
  for (int item = 1; item <= ItemCount; ++item) DrawItem(item, false);
  DrawItem(current, true);
}

// The arrows move within two rows of four; Left and Right run round all eight.
int MovedItem(int current, int key) {
  switch (key) {
    case keycode::folded::Up: return current > ItemsPerRow ? current - ItemsPerRow : current;
    case keycode::folded::Down: return current <= ItemsPerRow ? current + ItemsPerRow : current;
    case keycode::folded::Right: return current % ItemCount + 1;
    case keycode::folded::Left: return (current + ItemCount - 2) % ItemCount + 1;
    default: return current;
  }
}

void EditCardField(const CardField& shown) {
  StoreTyped(shown.field, shown.form, fieldedit::EditField(shown.x, shown.y, shown.field.width, Red, White, shown.accepted));
  scrutil::RepaintArea(shown.repaintFrom, shown.y, shown.repaintTo, shown.y, White, Cyan, shown.repaintFrom, shown.y);
}

void EditItem(int item) {
  DrawItem(item, false);
  for (const CardField& shown : CardFields()) {
    if (shown.item == item) EditCardField(shown);
  }
}

// Runs until Return/Menu or Esc; true when the last name was typed anew.
bool RunFieldMenu() {
  bool lastNameEdited = false;
  int current = 1;
  for (;;) {
    DrawMenu(current);
    const int key = scrutil::ReadKeyFolded();
    if (key == keycode::Esc || (key == keycode::Enter && current == ReturnItem)) return lastNameEdited;
    if (key == keycode::Enter) {
      EditItem(current);
      if (current == LastNameItem) lastNameEdited = true;
    } else if (key == keycode::folded::F1) {
      console::WriteLine();
    } else {
      current = MovedItem(current, key);
    }
  }
}

// Written back whether or not anything changed, durable before the program goes on.
void WriteBack(phonefile::DataFile& data, phonefile::RecordNumber place) {
  data.Seek(place);
  data.WriteRecord(phonefile::RecordBuffer());
  data.Commit();
  data.Close();
}

}  // namespace

void EditRecord() {
  phonefile::DataFile data;
  const phonefile::RecordNumber edited = PickRecord(recordprompt::EditPrompt(), data, Cyan, Red);
  ShowNamesLine();
  windows::SaveScreen(CardSlot);
  dialogs::ConfirmBox(QuestionRow, EditQuestion);
  EndUnlessConfirmed(data);

  RemoveQuestion();
  scrutil::HideCursor();
  DrawMenuHelp();
  const bool lastNameEdited = RunFieldMenu();
  WriteBack(data, edited);
  colours::CloseColourFile();
  if (lastNameEdited) ResortByLastName();
  runtime::EndProgram(0);
}

}  // namespace recedit

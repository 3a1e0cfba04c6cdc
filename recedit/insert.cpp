// The insert screen: one form per record, each confirmed record appended at once.
#include "recedit/actions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/fieldchars.h"
#include "common/fieldedit.h"
#include "common/phonefile.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/storedtext.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "recedit/recordfields.h"
#include "recedit/resort.h"

namespace recedit {
namespace {

using phonefile::PhoneRecord;

using namespace pccolour;
constexpr int BlackOnBrightYellow = 224;  // passed as the foreground, so it sets bit 7
constexpr std::uint8_t LightBlueOnBrightWhite = 249;
// The colour slot whose value InsertRecords reads to fill the screen background.
constexpr int ScreenColourSlot = 15;
constexpr int QuestionRow = 11;

constexpr std::string_view SaveQuestion = "        Save this record? ";
constexpr std::string_view MoreQuestion = "        Insert more data? ";

// One field of the form: where its label is written and where its text is typed.
struct FormField {
  std::string_view label;  // the second memo line has none
  int labelX;
  int labelY;
  RecordField field;
  int x;
  int y;
  fieldedit::CharSet accepted;
  StoredForm form;
};

// The order here is the typing order, as TakeFields walks it from the top. The second memo line
// has an empty label, which DrawForm skips.
std::vector<FormField> BuildForm() {
  const auto names = fieldchars::Letters(" &'");
  const auto street = fieldchars::LettersAndDigits(" &");
  const auto city = fieldchars::Letters(" -");
  const auto state = fieldchars::PlainLetters(" -");
  const auto digits = fieldchars::DigitsOnly();
  const auto telephone = fieldchars::PlainLettersAndDigits(" ()-+");
  const auto company = fieldchars::TextAndLetters();
  const auto& memo = fieldedit::AnyChar();
  using enum storedtext::StoredForm;  // clang 14 takes no alias here
  return {
      {"First Name ", 2, 6, FieldOf<&PhoneRecord::FirstName>(), 14, 6, names, CapitalisedWords},
      {"Last Name ", 35, 6, FieldOf<&PhoneRecord::LastName>(), 46, 6, names, CapitalisedWords},
      {"Street ", 2, 8, FieldOf<&PhoneRecord::Street>(), 10, 8, street, CapitalisedWords},
      {"City ", 50, 8, FieldOf<&PhoneRecord::City>(), 56, 8, city, CapitalisedWords},
      {"State ", 2, 10, FieldOf<&PhoneRecord::State>(), 9, 10, state, Capitals},
      {"Zip Code ", 20, 10, FieldOf<&PhoneRecord::ZipCode>(), 30, 10, digits, AsTyped},
      {"Telephone ", 2, 12, FieldOf<&PhoneRecord::Telephone>(), 13, 12, telephone, Capitals},
      {"EXT. ", 35, 12, FieldOf<&PhoneRecord::Extension>(), 40, 12, digits, AsTyped},
      {"Company Name ", 2, 14, FieldOf<&PhoneRecord::Company>(), 16, 14, company, AsTyped},
      {"Memo ", 2, 16, FieldOf<&PhoneRecord::Memo1>(), 2, 18, memo, AsTyped},
      {"", 0, 0, FieldOf<&PhoneRecord::Memo2>(), 2, 19, memo, AsTyped},
  };
}

// Built on the first call and shared after it.
const std::vector<FormField>& Form() {
  static const std::vector<FormField> form = BuildForm();
  return form;
}

void DrawInsertScreen(int screenColour) {
  // Blink is turned off before painting, and InsertRecords turns it on again only after clearing
  // the screen at the end.
  scrutil::BlinkOff();
  windows::FillArea(1, 1, 80, 25, White, screenColour, 0);
  scrutil::CentreText(1, White, screenColour, "I N S E R T     D A T A");
  scrutil::PaintRow(25, LightGrey);
  scrutil::ShowText(3, 25, Black, LightGrey, "Ctrl-Y  -Erase's a Field");
  // Writing "Ctrl-Y" again in red over the start of the grey line recolours just those six
  // characters.
  scrutil::ShowText(3, 25, Red, LightGrey, "Ctrl-Y");
}

void ShowRecordCounter(phonefile::RecordNumber number) {
  console::SetTextAttr(LightBlueOnBrightWhite);
  console::GotoXY(55, 3);
  console::Write("Inserting Record : ");
  console::WriteNumber(number);
}

void DrawForm() {
  // The window is drawn anew for each record, which wipes what the last form showed.
  windows::OpenWindow(1, 5, 80, 21, White, Cyan, screen::SingleFrame);
  for (const FormField& field : Form()) {
    if (!field.label.empty()) scrutil::ShowText(field.labelX, field.labelY, White, Cyan, field.label);
  }
  for (const FormField& shown : Form()) fieldedit::BlankField(shown.x, shown.y, shown.field.width, Black, Black);
}

void TakeFields() {
  for (const FormField& shown : Form()) {
    const std::string typed =
        fieldedit::EditField(shown.x, shown.y, shown.field.width, Yellow, BlackOnBrightYellow, shown.accepted);
    // Each typed text goes into the record buffer, in its field's stored form, before the next
    // field is taken.
    StoreTyped(shown.field, shown.form, typed);
  }
}

// Durable at once, so a confirmed record outlives whatever happens to the rest of the run.
void AppendRecord(phonefile::DataFile& data) {
  data.WriteRecord(phonefile::RecordBuffer());
  data.Commit();
}

// One form; true when the record was saved.
bool InsertOneRecord(phonefile::DataFile& data) {
  // The number the record gets when saved, shown even if it is then declined: with 10 records, 11.
  const phonefile::RecordNumber next = data.RecordCount() + 1;
  data.Seek(next);
  ShowRecordCounter(next);
  // The buffer is shared, so the previous record's fields are blanked first.
  phonefile::BlankAllFields(phonefile::RecordBuffer());
  DrawForm();
  TakeFields();
  dialogs::ConfirmBox(QuestionRow, SaveQuestion);
  // A declined record is not written here; the next form recomputes its place from RecordCount.
  if (!dialogs::AskFolded()) return false;
  AppendRecord(data);
  return true;
}

// Read plainly: an arrow's scan code counts as the letter it equals, so Left (75, "K") says yes.
bool WantsAnotherRecord() {
  dialogs::ConfirmBox(QuestionRow, MoreQuestion);
  // Unlike the save question, which is read with AskFolded.
  return dialogs::AskPlain();
}

}  // namespace

void InsertRecords() {
  const int screenColour = colours::ReadColorSlot(ScreenColourSlot);
  DrawInsertScreen(screenColour);
  phonefile::DataFile data;
  // Without an open data file the error box comes before any form.
  if (!data.Open()) dialogs::CriticalErrorBox();
  bool saved = false;
  // The more-question follows every form, saved or declined, so at least one form is always shown.
  do {
    if (InsertOneRecord(data)) saved = true;
  } while (WantsAnotherRecord());
  console::ClrScr();
  scrutil::BlinkOn();
  data.Close();
  // Appended records stand at the end until this re-sort; a run with nothing saved leaves the file
  // as it was.
  if (saved) ResortByLastName();
  runtime::EndProgram(0);
}

}  // namespace recedit

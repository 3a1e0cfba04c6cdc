// The insert screen: one form per record, each confirmed record appended at once.
#include "recedit/actions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/fieldedit.h"
#include "common/phonefile.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "recedit/recordfields.h"
#include "recedit/resort.h"

namespace recedit {
namespace {

using fieldedit::CapitalLetters;
using fieldedit::CharsOf;
using fieldedit::Digits;
using fieldedit::SmallLetters;

using phonefile::PhoneRecord;

constexpr int Black = 0, Cyan = 3, Red = 4, LightGrey = 7, Yellow = 14, White = 15;
constexpr int BlackOnBrightYellow = 224;  // passed as the foreground, so it sets bit 7
constexpr std::uint8_t LightBlueOnBrightWhite = 249;
constexpr int SingleFrame = 1;
constexpr int ScreenColourSlot = 15;
constexpr int QuestionRow = 11;

constexpr std::string_view SaveQuestion = "        Save this record? ";
constexpr std::string_view MoreQuestion = "        Insert more data? ";

struct FormField {
  std::string_view label;  // the second memo line has none
  int labelX;
  int labelY;
  FieldStore store;
  int x;
  int y;
  int width;
  std::optional<fieldedit::CharSet> accepted;  // none: the field editor's default set
  StoredForm form;
};

std::vector<FormField> BuildForm() {
  const auto names = CharsOf(" &'", {CapitalLetters, SmallLetters});
  const auto street = CharsOf(" &", {Digits, CapitalLetters, SmallLetters});
  const auto place = CharsOf(" -", {CapitalLetters, SmallLetters});
  const auto digits = CharsOf("", {Digits});
  const auto telephone = CharsOf(" ()-", {Digits, CapitalLetters, SmallLetters});
  const auto company = CharsOf("", {{32, 125}});
  using enum StoredForm;
  return {
      {"First Name ", 2, 6, StoreInto<&PhoneRecord::FirstName>, 14, 6, 10, names, CapitalisedWords},
      {"Last Name ", 35, 6, StoreInto<&PhoneRecord::LastName>, 46, 6, 20, names, CapitalisedWords},
      {"Street ", 2, 8, StoreInto<&PhoneRecord::Street>, 10, 8, 30, street, CapitalisedWords},
      {"City ", 50, 8, StoreInto<&PhoneRecord::City>, 56, 8, 20, place, CapitalisedWords},
      {"State ", 2, 10, StoreInto<&PhoneRecord::State>, 9, 10, 2, place, Capitals},
      {"Zip Code ", 20, 10, StoreInto<&PhoneRecord::ZipCode>, 30, 10, 5, digits, AsTyped},
      {"Telephone ", 2, 12, StoreInto<&PhoneRecord::Telephone>, 13, 12, 16, telephone, Capitals},
      {"EXT. ", 35, 12, StoreInto<&PhoneRecord::Extension>, 40, 12, 4, digits, AsTyped},
      {"Company Name ", 2, 14, StoreInto<&PhoneRecord::Company>, 16, 14, 30, company, AsTyped},
      {"Memo ", 2, 16, StoreInto<&PhoneRecord::Memo1>, 2, 18, 78, std::nullopt, AsTyped},
      {"", 0, 0, StoreInto<&PhoneRecord::Memo2>, 2, 19, 78, std::nullopt, AsTyped},
  };
}

const std::vector<FormField>& Form() {
  static const std::vector<FormField> form = BuildForm();
  return form;
}

void DrawInsertScreen(int screenColour) {
  scrutil::BlinkOff();
  windows::FillArea(1, 1, 80, 25, White, screenColour, 0);
  scrutil::CentreText(1, White, screenColour, "I N S E R T     D A T A");
  scrutil::PaintRow(25, LightGrey);
  scrutil::ShowText(3, 25, Black, LightGrey, "Ctrl-Y  -Erase's a Field");
  scrutil::ShowText(3, 25, Red, LightGrey, "Ctrl-Y");
}

void ShowRecordCounter(phonefile::RecordNumber number) {
  console::SetTextAttr(LightBlueOnBrightWhite);
  console::GotoXY(55, 3);
  console::Write("Inserting Record : ");
  console::WriteNumber(number);
}

void DrawForm() {
  windows::OpenWindow(1, 5, 80, 21, White, Cyan, SingleFrame);
  for (const FormField& field : Form()) {
    if (!field.label.empty()) scrutil::ShowText(field.labelX, field.labelY, White, Cyan, field.label);
  }
  for (const FormField& field : Form()) fieldedit::BlankField(field.x, field.y, field.width, Black, Black);
}

void InstallAccepted(const std::optional<fieldedit::CharSet>& accepted) {
  if (accepted) {
    fieldedit::SetFieldChars(*accepted);
  } else {
    fieldedit::ResetFieldChars();
  }
}

void TakeFields() {
  for (const FormField& field : Form()) {
    InstallAccepted(field.accepted);
    const std::string typed = fieldedit::EditField(field.x, field.y, field.width, Yellow, BlackOnBrightYellow);
    StoreTyped(field.store, field.form, typed);
  }
}

// Durable at once, so a confirmed record outlives whatever happens to the rest of the run.
void AppendRecord(phonefile::DataFile& data) {
  data.WriteRecord();
  data.Commit();
}

// One form; true when the record was saved.
bool InsertOneRecord(phonefile::DataFile& data) {
  const phonefile::RecordNumber next = data.RecordCount() + 1;
  data.Seek(next);
  ShowRecordCounter(next);
  phonefile::BlankAllFields(phonefile::RecordBuffer());
  DrawForm();
  TakeFields();
  dialogs::ConfirmBox(QuestionRow, SaveQuestion);
  if (!dialogs::AskFolded()) return false;
  AppendRecord(data);
  return true;
}

// Read plainly: an arrow's scan code counts as the letter it equals, so Left (75, "K") says yes.
bool WantsAnotherRecord() {
  dialogs::ConfirmBox(QuestionRow, MoreQuestion);
  return dialogs::AskPlain();
}

}  // namespace

void InsertRecords() {
  const int screenColour = colours::ReadColorSlot(ScreenColourSlot);
  DrawInsertScreen(screenColour);
  phonefile::DataFile data;
  if (!data.Open()) dialogs::CriticalErrorBox();
  bool saved = false;
  do {
    if (InsertOneRecord(data)) saved = true;
  } while (WantsAnotherRecord());
  console::ClrScr();
  scrutil::BlinkOn();
  data.Close();
  if (saved) ResortByLastName();
  runtime::EndProgram(0);
}

}  // namespace recedit

#include "common/recordprompt.h"

#include <string>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/fieldchars.h"
#include "common/indexfile.h"
#include "common/namelookup.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/idlework.h"
#include "platform/pccolours.h"
#include "platform/textscreen.h"

namespace recordprompt {
namespace {

using namespace pccolour;

std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

// The framed backdrop: title, double-width border of single lines, the Esc hint.
void DrawBackdrop(const Prompt& prompt, int colour) {
  windows::FillArea(1, 1, 80, 25, White, colour, 0);
  scrutil::CentreText(1, White, colour, prompt.title);
  const std::string rule = scrutil::RepeatChar(78, '\xC4');
  scrutil::ShowText(2, 3, Yellow, colour, rule);
  scrutil::ShowText(2, 24, Yellow, colour, rule);
  scrutil::DrawVLine(2, 4, 23, Yellow, colour, 1);
  scrutil::DrawVLine(79, 4, 23, Yellow, colour, 1);
  console::TextColor(Yellow);
  console::TextBackground(colour);
  console::WriteAt(2, 3, Char(218));
  console::WriteAt(79, 3, Char(191));
  console::WriteAt(2, 24, Char(192));
  console::WriteAt(79, 24, Char(217));
  scrutil::PaintRow(25, LightGrey);
  scrutil::ShowText(2, 25, Black, LightGrey, "Esc -Return to Menu . . .");
  scrutil::ShowText(2, 25, Red, LightGrey, "Esc");
}

// The input panel: record count on the left, the prompt below a double separator.
void DrawInputPanel(const Prompt& prompt, phonefile::RecordNumber count) {
  scrutil::OpenShadowedWindow(6, 6, 74, 14, Black, Cyan, 2);
  windows::OpenWindow(8, 7, 26, 10, Yellow, Red, 1);
  scrutil::ShowText(10, 8, Yellow, Red, "Records in file ");
  console::TextColor(White);
  console::TextBackground(Red);
  console::WriteAt(14, 9, "[ " + std::to_string(count) + " ]");
  scrutil::ShowText(37, 6, Black, Cyan, Char(203));
  scrutil::DrawVLine(37, 7, 11, Black, Cyan, 2);
  scrutil::ShowText(6, 12, Black, Cyan, Char(204));
  scrutil::ShowText(74, 12, Black, Cyan, Char(185));
  scrutil::DrawHLine(7, 72, 12, Black, Cyan, 2);  // reaches column 73, meeting the side
  scrutil::ShowText(37, 12, Black, Cyan, Char(202));
  scrutil::ShowText(8, 13, Yellow, Cyan, prompt.text);
  scrutil::ShowText(prompt.enterColumn, 13, Red, Cyan, "ENTER");
  const std::string shade = scrutil::RepeatChar(36, '\xB1');
  scrutil::ShowText(38, 10, Black, Cyan, shade);
  scrutil::ShowText(38, 11, Black, Cyan, shade);
}

// Another program may replace the book while the user types or thinks: it is checked again
// in the pauses, so the lookup after Enter finds the verdict ready.
std::string ReadLookupText(const Prompt& prompt) {
  const idlework::During checkingAhead(namelookup::WhileIdle);
  return fieldedit::EditFieldOrQuit(50, 8, 20, Red, White, prompt.accepted);
}

void ReportNotFound(phonefile::DataFile& data) {
  scrutil::PaintRow(25, LightGrey);
  scrutil::BlinkOff();
  windows::OpenGrowingWindow(20, 12, 60, 17, Black, Yellow, 2);
  console::SetTextAttr(224);
  console::WriteAt(22, 14, "This entry does not exist ...");
  data.Close();
  console::SetTextAttr(228);
  console::WriteAt(33, 16, "Hit any key . . .");
  scrutil::ReadKeyFolded();
  scrutil::BlinkOn();
}

}  // namespace

phonefile::RecordNumber FoundOrReport(const std::optional<phonefile::RecordNumber>& found) {
  if (!found) dialogs::CriticalErrorBox();
  return *found;
}

void CheckIndexAhead() {
  platform::Screen::Get().Show();  // the user sees the screen while the check runs
  namelookup::CheckAhead();
}

const Prompt& DeletePrompt() {
  static const Prompt prompt{"D E L E T E    A    R E C O R D",
                             "Type last name or Record No. to delete and press ENTER . . .", 57,
                             fieldchars::LettersAndDigits(" &'")};
  return prompt;
}

const Prompt& EditPrompt() {
  static const Prompt prompt{"E D I T     A     R E C O R D",
                             "Type last name or Record No. to edit and press ENTER . . .", 55,
                             fieldchars::LettersAndDigits(" &'")};
  return prompt;
}

const Prompt& SearchPrompt() {
  static const Prompt prompt{"S E A R C H    F O R    A    R E C O R D",
                             "Type Last name or Record No. to Search and press ENTER . . .", 57,
                             fieldchars::LettersAndDigits(" &'?")};
  return prompt;
}

phonefile::RecordNumber AskForRecord(const Prompt& prompt, phonefile::DataFile& data) {
  for (;;) {
    DrawBackdrop(prompt, colours::ReadColorSlot(15));
    if (!data.Open()) dialogs::CriticalErrorBox();
    const phonefile::RecordNumber count = data.RecordCount();
    if (count == 0) dialogs::NoDataBox(10);
    DrawInputPanel(prompt, count);
    CheckIndexAhead();
    // While the user typed, another program may have replaced the data file: the number
    // found is one of the file the lookup read, and `data` is opened on that file.
    const phonefile::RecordNumber found = FoundOrReport(indexfile::FindRecordIn(data, ReadLookupText(prompt)));
    if (found <= data.RecordCount()) return found;
    ReportNotFound(data);
  }
}

}  // namespace recordprompt

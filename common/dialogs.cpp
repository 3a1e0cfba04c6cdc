// The standard boxes of every text program.
#include "common/dialogs.h"

#include <array>
#include <string>

#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "platform/textscreen.h"

namespace dialogs {
namespace {

using namespace pccolour;

// Fill character of the busy window's full-screen backdrop.
constexpr std::uint8_t FullBlock = 219;
constexpr char UpperHalfBlock = '\xDF';
constexpr char LowerHalfBlock = '\xDC';
// Width of both buttons, and so of the shadow band drawn under each.
constexpr int ButtonWidth = 14;

struct AnswerKey {
  int code;
  Answer answer;
};

// AnswerOf scans these in order; each code appears once, so order does not change the answer.
constexpr std::array<AnswerKey, 8> AnswerKeys{{
    {keycode::Enter, Answer::Yes},
    {'K', Answer::Yes},
    {'k', Answer::Yes},
    {'Y', Answer::Yes},
    {'y', Answer::Yes},
    {keycode::Esc, Answer::No},
    {'N', Answer::No},
    {'n', Answer::No},
}};

// A thin dark band under the button, shifted one column right, and a half block beside
// its last cell, so the button seems to stand above the box.
void ButtonShadow(int x, int y) {
  // For the button at column 24 on row r+4, the band of upper half blocks covers columns 25 to 38
  // on row r+5, black on the box's light grey.
  scrutil::ShowText(x, y, Black, LightGrey, std::string(ButtonWidth, UpperHalfBlock));
  // Goes on the button's own row at x+13, column 38 for the first button, just past its last cell
  // at 37.
  scrutil::ShowText(x + ButtonWidth - 1, y - 1, Black, LightGrey, std::string(1, LowerHalfBlock));
}

// The letters of the answer keys as they stand in the button texts.
void HighlightAnswerLetters(int row) {
  console::TextColor(Yellow);
  console::TextBackground(Green);
  // Columns follow the button texts: "Ok" starts at 24 plus 3, so k is at 28; Y at 24 plus 10 is
  // 34; "Esc" at 42 plus 2 is 44; N at 42 plus 11 is 53.
  console::WriteAt(28, row, "k");
  console::WriteAt(34, row, "Y");
  console::WriteAt(44, row, "Esc");
  console::WriteAt(53, row, "N");
}

bool Ask(int (*readKey)()) {
  for (;;) {
    // Keys that answer nothing are read past; the loop ends only on a yes or a no.
    const Answer answer = AnswerOf(readKey());
    if (answer != Answer::None) return answer == Answer::Yes;
  }
}

// The three forms of the critical-error box differ only in width, places, colour of the
// key prompt, the key read and what is done before the end.
struct CriticalForm {
  int x1;
  int x2;
  int messageX;
  std::string_view message;
  int promptX;
  int promptFg;
  bool foldedRead;
  bool restoreCursor;
};

constexpr int CriticalTop = 10;
constexpr int CriticalBottom = 15;
constexpr int CriticalMessageRow = 12;
constexpr int CriticalPromptRow = 14;

// Fields in order: frame columns, message column and text, prompt column and colour, folded read,
// cursor restore.
constexpr CriticalForm StandardForm{20, 60, 25, "Critical Error: File is missing", 28, LightGrey, false, false};
constexpr CriticalForm ColourFileForm{20, 60, 25, "Critical Error: File NOT found", 32, White, true, true};
constexpr CriticalForm DataFileForm{10, 70, 13, "Critical Error: File is missing or NOT Created yet", 34, LightGrey,
                                    false, false};
constexpr CriticalForm InUseForm{10, 70, 19, "The phone book is in use by another program", 32, LightGrey, false, false};

// The box spans rows 10 to 15, with the message on row 12 and the prompt on row 14; after one key
// the program ends with exit code 0.
[[noreturn]] void ShowCriticalError(const CriticalForm& form) {
  windows::OpenWindow(form.x1, CriticalTop, form.x2, CriticalBottom, White, Red, screen::SingleFrame);
  scrutil::ShowText(form.messageX, CriticalMessageRow, Yellow, Red, form.message);
  scrutil::ShowText(form.promptX, CriticalPromptRow, form.promptFg, Red, "Press any key ...");
  if (form.foldedRead) {
    scrutil::ReadKeyFolded();
  } else {
    keyboard::ReadKey();
  }
  // Only the colour-file form puts the cursor shape back before the end.
  if (form.restoreCursor) scrutil::RestoreCursor();
  runtime::EndProgram(0);
}

}  // namespace

void ConfirmBox(int r, std::string_view question) {
  // Box from column 22 to 58 and from row r to r+6; the buttons sit on row r+4 and their shadows
  // on r+5.
  scrutil::OpenGrowingShadowedWindow(22, r, 58, r + 6, White, LightGrey, screen::DoubleFrame);
  // The title stands on the top frame line.
  scrutil::ShowText(36, r, White, LightGrey, " Verify ");
  scrutil::ShowText(23, r + 2, Black, LightGrey, question);
  scrutil::ShowText(24, r + 4, Black, Green, "   Ok  /  Yes ");
  ButtonShadow(25, r + 5);
  scrutil::ShowText(42, r + 4, Black, Green, "  Esc  /   No ");
  ButtonShadow(43, r + 5);
  HighlightAnswerLetters(r + 4);
}

Answer AnswerOf(int code) {
  for (const AnswerKey& key : AnswerKeys) {
    if (key.code == code) return key.answer;
  }
  return Answer::None;
}

bool AskFolded() { return Ask(scrutil::ReadKeyFolded); }

bool AskPlain() { return Ask(keyboard::ReadKey); }

void ShowBusyWindow(int bg, std::string_view text) {
  // The whole 80 by 25 screen is covered in dark grey full blocks before the window opens.
  windows::FillArea(1, 1, 80, 25, DarkGrey, Black, FullBlock);
  windows::OpenWindow(25, 13, 55, 16, LightGrey, bg, screen::DoubleFrame);
  console::TextBackground(bg);
  console::TextColor(BlinkingYellow);
  console::WriteAt(33, 14, text);
  platform::Screen::Get().Show();  // on the terminal before the long work starts
}

void CriticalErrorBox() { ShowCriticalError(StandardForm); }

void ColourFileMissingBox() { ShowCriticalError(ColourFileForm); }

void DataFileMissingBox() { ShowCriticalError(DataFileForm); }

void PhoneBookInUseBox() { ShowCriticalError(InUseForm); }

// Waits for one folded key, then ends the program with exit code 0.
void NoDataBox(int y1) {
  scrutil::OpenShadowedWindow(20, y1, 60, y1 + 4, White, Green, screen::DoubleTopFrame);
  scrutil::ShowText(30, y1 + 2, Black, Green, "File has No data yet.");
  scrutil::ShowText(33, y1 + 3, Yellow, Green, "Press any key...");
  scrutil::ReadKeyFolded();
  runtime::EndProgram(0);
}

}  // namespace dialogs

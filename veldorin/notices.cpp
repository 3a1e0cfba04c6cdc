/*
 * Draws the menu's report and question boxes over a screen saved in slot 4 and puts the whole
 * screen back afterwards, so each call returns with the display as it found it. Each box grows
 * downward by one row per line.
 */
#include "veldorin/notices.h"

#include "common/dialogs.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/pccolours.h"
#include "platform/video.h"

namespace notices {
namespace {

using namespace pccolour;

// The programs use slots 1, 2 and 5; the menu's boxes keep to one of their own.
constexpr int Slot = 4;
constexpr int BoxLeft = 10;
constexpr int BoxRight = 69;
constexpr int TextColumn = 13;
constexpr int ReportTop = 9;
constexpr int NoteTop = 3;
constexpr int QuestionTop = 12;
constexpr int QuestionRoom = 35;  // the Verify box's inside, columns 23 to 57

std::string CentredQuestion(std::string_view question) {
  // A 21-character question gets (35 - 21) / 2 = 7 leading spaces; a question of 35 characters or
  // more gets none.
  const std::size_t pad = question.size() < QuestionRoom ? (QuestionRoom - question.size()) / 2 : 0;
  return std::string(pad, ' ') + std::string(question);
}

void WriteLines(int top, int fg, int bg, const std::vector<std::string>& lines) {
  int row = top;
  // Each line is cut to 56 columns from column 13, ending at 68, inside the frame at 69.
  for (const std::string& line : lines) scrutil::ShowText(TextColumn, row++, fg, bg, line.substr(0, LineRoom));
}

int Height(const std::vector<std::string>& lines) { return static_cast<int>(lines.size()); }

void BringBackScreen() {
  windows::RestoreArea(Slot, 1, 1, video::Columns, video::Rows, 1, 1);
  windows::FreeScreen(Slot);
}

}  // namespace

void ShowReport(const std::vector<std::string>& lines) {
  windows::SaveScreen(Slot);
  // Two lines give a bottom of 9 + 2 + 3 = 14: text on rows 10 and 11, a blank row 12, and the
  // prompt on row 13.
  const int bottom = ReportTop + Height(lines) + 3;
  scrutil::OpenShadowedWindow(BoxLeft, ReportTop, BoxRight, bottom, White, Red, screen::SingleFrame);
  WriteLines(ReportTop + 1, Yellow, Red, lines);
  scrutil::ShowText(TextColumn, bottom - 1, LightGrey, Red, "Press any key ...");
  scrutil::ReadKeyFolded();
  BringBackScreen();
}

bool Ask(const std::vector<std::string>& note, std::string_view question) {
  windows::SaveScreen(Slot);
  scrutil::OpenShadowedWindow(BoxLeft, NoteTop, BoxRight, NoteTop + Height(note) + 1, White, Blue,
                              screen::SingleFrame);
  WriteLines(NoteTop + 1, White, Blue, note);
  dialogs::ConfirmBox(QuestionTop, CentredQuestion(question));
  const bool yes = dialogs::AskFolded();
  BringBackScreen();
  return yes;
}

}  // namespace notices

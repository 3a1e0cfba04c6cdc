// Printing a list file: wait until the printer is ready, then dated, numbered pages.
#include <string>

#include "common/screen.h"
#include "common/scrutil.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/timer.h"
#include "recsort/actions.h"

namespace recsort {
namespace {

using namespace pccolour;

// Index passed to PrinterReady and PaperOut.
constexpr int FirstPrinter = 0;
constexpr int PageLimit = 56;    // the line counter starts at 4 for the heading: 52 list lines
constexpr int HeadingLines = 4;
// PrintLine cuts each list line to this many bytes.
constexpr std::size_t LongestLine = 255;
constexpr std::string_view LineEnd = "\r\n";
// Ends a page: the form feed, then CR LF.
constexpr std::string_view FormFeed = "\f\r\n";

void ShowNoPaperBox() {
  scrutil::ShowText(17, 11, Black, Green, "Your printer has ");
  scrutil::ShowText(35, 11, Blue, LightGrey, "No paper  ");
  scrutil::ShowText(17, 12, Black, Green, "Load the printer and hit any key to continue...");
}

void ShowOffLineBox() {
  scrutil::ShowText(17, 11, Black, Green, "Your printer is ");
  scrutil::ShowText(34, 11, Red + 128, LightGrey, " Off Line  ");
  scrutil::ShowText(17, 12, Black, Green, "Turn printer On and hit any key to continue...");
}

// A number right-aligned in a field of `width`, longer when it needs more digits.
std::string RightAligned(int number, std::size_t width) {
  std::string digits = std::to_string(number);
  // Example: page 7 in width 3 gives "  7", and 1234 gives "1234".
  return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
}

std::string DateLine() {
  const platform::Date today = timer::Today();
  // Month, day and year unpadded, joined by slashes.
  return std::to_string(today.month) + "/" + std::to_string(today.day) + "/" + std::to_string(today.year);
}

[[noreturn]] void ListFileNotFound() {
  scrutil::OpenGrowingShadowedWindow(25, 10, 55, 14, LightGrey, Blue, screen::SingleFrame);
  scrutil::ShowText(28, 12, Yellow, Blue, "Printing File NOT found.");
  timer::Delay(3000);
  runtime::EndProgram(0);
}

void PrintLine(const std::string& line) {
  printer::PrintData(std::string_view(line).substr(0, LongestLine));
  printer::Print(LineEnd);
}

}  // namespace

void CheckPrinter(std::string_view listFile) {
  // The box is redrawn on each pass while the printer is not ready; any key other than Esc checks
  // again.
  while (!scrutil::PrinterReady(FirstPrinter)) {
    scrutil::OpenShadowedWindow(15, 10, 65, 15, White, Green, screen::DoubleFrame);
    if (scrutil::PaperOut(FirstPrinter)) {
      ShowNoPaperBox();
    } else {
      ShowOffLineBox();
    }
    scrutil::ShowText(17, 14, White, Green, "Esc -Main Menu");
    // The label is drawn whole, then "Esc" again in yellow over its first three characters.
    scrutil::ShowText(17, 14, Yellow, Green, "Esc");
    if (keyboard::ReadKey() == keycode::Esc) {
      // Esc deletes the list file before leaving, or ends the program at the " Can't Find " box
      // when the file is gone.
      DeleteOrStop(listFile);
      runtime::EndProgram(0);
    }
  }
}

void PrintListFile(std::string_view listFile) {
  dosfile::TextFile list(listFile);
  if (!list.OpenRead()) ListFileNotFound();
  printer::BeginDocument(listFile);
  std::string line;
  // The first line is read ahead, so an empty list file prints no page, only the closing form
  // feed.
  bool more = list.ReadLine(line);
  for (int page = 1; more; ++page) {
    PrintPageHeader(page);
    // The line counter starts past the heading, so each page holds at most PageLimit -
    // HeadingLines list lines.
    for (int lines = HeadingLines; more && lines < PageLimit; ++lines) {
      PrintLine(line);
      more = list.ReadLine(line);
    }
  }
  // Ejects the last page.
  printer::Print(FormFeed);
  printer::EndDocument();
  // The file is closed before it is deleted.
  list.Close();
  DeleteOrStop(listFile);
  runtime::EndProgram(0);
}

void PrintPageHeader(int page) {
  // Page 1 starts where the printer stands; each later page first ejects the one before.
  if (page > 1) printer::Print(FormFeed);
  printer::Print("Page No. " + RightAligned(page, 3) + std::string(15, ' '));
  printer::Print(std::string(1, scrutil::PrintUnderlined("SORTED TELEPHONE BOOK")));
  printer::Print(LineEnd);
  printer::Print(DateLine());
  printer::Print(LineEnd);
  printer::Print("\n\n\r\n");
}

}  // namespace recsort

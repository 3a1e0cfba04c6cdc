// The sort menu: three orders, help, and the way back to the shell.
#include <array>
#include <string>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "recsort/actions.h"

namespace recsort {
namespace {

using namespace pccolour;

// Character drawn in every cell of the screen background by FillArea.
constexpr std::uint8_t FullBlock = 219;
constexpr char SingleLine = '\xC4';
constexpr int ItemColumn = 29;
// Items are numbered 1 to LastItem; DrawItem turns item k into Items[k - 1], so any other number
// indexes outside the table.
constexpr int LastItem = 4;
constexpr int HelpSlot = 1;

struct MenuItem {
  int row;
  std::string_view text;
};

// Rows 10 to 12 hold the three sorts; the return item sits alone on row 15, between the lines
// drawn on rows 14 and 16.
constexpr std::array<MenuItem, LastItem> Items{{
    {10, " Sort By First Name   "},
    {11, " Sort By Zip Code     "},
    {12, " Sort By Company Name "},
    {15, " Return / Menu        "},
}};

// Plain items are blue on light grey, the highlighted one yellow on black; every text is padded to
// 22 characters, so each bar has the same width.
void DrawItem(int item, bool highlighted) {
  const MenuItem& shown = Items[static_cast<std::size_t>(item - 1)];
  scrutil::ShowText(ItemColumn, shown.row, highlighted ? Yellow : Blue, highlighted ? Black : LightGrey, shown.text);
}

// Clears the old highlight before drawing the new one, and hands back the new number for the
// caller to keep.
int MoveHighlight(int from, int to) {
  DrawItem(from, false);
  DrawItem(to, true);
  return to;
}

[[noreturn]] void RunItem(int item) {
  switch (item) {
    case 1: SortByFirstName();
    case 2: SortByZipCode();
    case 3: SortByCompanyName();
    // Item 4, and any number outside 1 to 3, closes the colour file and ends the program with exit
    // code 0.
    default:
      colours::CloseColourFile();
      runtime::EndProgram(0);
  }
}

void DrawKeyLine() {
  scrutil::PaintRow(25, LightGrey);
  scrutil::ShowText(2, 25, Blue, LightGrey, "F1 -Help");
  scrutil::ShowText(62, 25, Blue, LightGrey, "Esc -Return / Menu");
  // The key names are written again in red over the start of the blue labels, so only "F1" and
  // "Esc" stand out.
  scrutil::ShowText(2, 25, Red, LightGrey, "F1");
  scrutil::ShowText(62, 25, Red, LightGrey, "Esc");
}

}  // namespace

void SortMenuScreen() {
  // The colour file stays open while the menu runs; the return item closes it.
  if (!colours::OpenColourFile()) dialogs::ColourFileMissingBox();
  windows::FillArea(1, 1, 80, 25, DarkGrey, LightGrey, FullBlock);
  scrutil::PaintRow(1, LightGrey);
  scrutil::CentreText(1, Blue, LightGrey, "S O R T     F I L E");
  windows::OpenWindow(24, 6, 55, 18, LightGrey, LightGrey, screen::BlankFrame);
  scrutil::ShowText(35, 7, White, LightGrey, "Sort Menu");
  scrutil::ShowText(24, 8, Yellow, LightGrey, std::string(32, '-'));
  scrutil::ShowText(24, 14, Black, LightGrey, std::string(32, SingleLine));
  scrutil::ShowText(24, 16, Black, LightGrey, std::string(32, SingleLine));
  DrawKeyLine();
  // The menu opens with the first sort highlighted.
  SortMenu(1);
}

void SortMenu(int item) {
  scrutil::HideCursor();
  // Every item is drawn plain first and then the given one highlighted, so the menu can be entered
  // at any item.
  for (int k = 1; k <= LastItem; ++k) DrawItem(k, false);
  DrawItem(item, true);
  for (;;) {
    switch (scrutil::ReadKeyFolded()) {
      // Moving wraps: Down from item 4 goes to 1, and Up from 1 goes to 4.
      case keycode::folded::Down: item = MoveHighlight(item, item == LastItem ? 1 : item + 1); break;
      case keycode::folded::Up: item = MoveHighlight(item, item == 1 ? LastItem : item - 1); break;
      // RunItem never returns, so this case needs no break.
      case keycode::Enter: RunItem(item);
      case keycode::folded::F1: SortHelp(); break;
      // Esc hands control back to the caller without closing the colour file.
      case keycode::Esc: return;
      default: break;
    }
  }
}

void SortHelp() {
  windows::SaveScreen(HelpSlot);
  // The help colours are read from colour-file slots 13 and 14 at each call.
  const int background = colours::ReadColorSlot(13);
  const int text = colours::ReadColorSlot(14);
  windows::OpenWindow(32, 9, 72, 23, White, background, screen::SingleFrame);
  scrutil::ShowText(34, 9, White, background, "\xB4 Help \xC3");
  scrutil::ShowText(36, 11, text, background, "This routine can help you sort your");
  scrutil::ShowText(34, 12, text, background, "Telephone Book in three categories.");
  scrutil::ShowText(34, 13, text, background, "1.   by First Name  or ");
  scrutil::ShowText(34, 14, text, background, "2.   by Zip Code   or ");
  scrutil::ShowText(34, 15, text, background, "3.   by Company Name.");
  scrutil::ShowText(34, 17, text, background, "Highlight your choice and press ENTER.");
  scrutil::ShowText(34, 18, text, background, "After file is sorted you have the ");
  scrutil::ShowText(34, 19, text, background, "option to print it.");
  scrutil::ShowText(45, 21, Yellow, background, "Press Any key . . .");
  keyboard::ReadKey();
  // Only the help window's rectangle is put back from slot 1, so the menu and its highlight
  // reappear as they were.
  windows::RestoreArea(HelpSlot, 32, 9, 72, 23, 32, 9);
  windows::FreeScreen(HelpSlot);
}

}  // namespace recsort

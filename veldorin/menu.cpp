/*
 * Runs the phone book's main menu: a window of items, a status panel with the record count, the
 * folder and the current item's description, and the shared frame and key bar. RunMenu loops on
 * folded keys, moving the highlight or dispatching through Choose, which starts a program with its
 * launch switch, runs the sync, opens the colour chooser or quits. After each program or sync the
 * record count is redrawn, and after a program the menu offers to set a damaged data-file end
 * aside. The Items table drives drawing, help, letter choice and launching alike.
 */
#include "veldorin/menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/damagedend.h"
#include "common/phonefile.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "platform/textscreen.h"
#include "veldorin/children.h"
#include "veldorin/colourfile.h"
#include "veldorin/colourscreen.h"
#include "veldorin/look.h"
#include "veldorin/notices.h"
#include "veldorin/places.h"
#include "veldorin/status.h"
#include "veldorin/syncitem.h"

namespace menu {
namespace {

using namespace pccolour;

// The exit-one meaning shared by the text-mode programs; Title screen has its own, and items that
// start no program have none.
constexpr std::string_view TerminalTrouble = "it could not use this terminal.";

enum class Action { Start, Sync, Colours, Quit };

// text[letterAt] must exist and its letter must differ from every other item's, since ItemOfLetter
// returns the first match; "Sort and print" uses index 9, its "p", because "S" already chooses
// Search.
struct Item {
  std::string_view text;
  int letterAt;  // the highlighted letter, which chooses the item
  int row;
  // Rows 5 to 16 inside the window, skipping rows 8 and 11, which SeparatorRows fills with lines.
  Action action;
  std::string_view program;  // what Start starts
  std::string_view launchSwitch;
  std::string_view explanation;
  std::string_view exitOneMeaning;
};

// The order here is the order Up and Down walk; Home reaches Insert records and End reaches Quit.
// Items sharing a program differ only in their launch switch.
constexpr std::array<Item, 10> Items{{
    {"Insert records", 0, 5, Action::Start, "recedit", "%A", "types in new records and sorts them in", TerminalTrouble},
    {"Delete a record", 0, 6, Action::Start, "recedit", "%D", "finds a record and deletes it", TerminalTrouble},
    {"Edit a record", 0, 7, Action::Start, "recedit", "%E", "finds a record and changes it", TerminalTrouble},
    {"Browse", 0, 9, Action::Start, "recview", "%B", "lists the records; Enter shows one in full", TerminalTrouble},
    {"Search", 0, 10, Action::Start, "recview", "%G", "finds a last name or number, then lists", TerminalTrouble},
    {"Sort and print", 9, 12, Action::Start, "recsort", "%S", "writes sorted lists and prints them", TerminalTrouble},
    {"Title screen", 0, 13, Action::Start, "splash", "%G", "shows the title screen",
     "graphics cannot start: no window, no terminal pictures."},
    {"Address book sync", 0, 14, Action::Sync, "recport", "sync", "brings a CardDAV address book in step", ""},
    {"Colours", 0, 15, Action::Colours, "", "", "chooses the colours of the screens", ""},
    {"Quit", 0, 16, Action::Quit, "", "", "leaves the phone book", ""},
}};

// The menu's window, its items and its separating lines.
constexpr int WindowLeft = 24;
constexpr int WindowRight = 57;
constexpr int WindowTop = 3;
constexpr int WindowBottom = 17;
constexpr int ItemColumn = 29;
// Each item is padded to 24 columns from column 29, ending at column 52, inside the frame at 57.
constexpr int ItemWidth = 24;
constexpr std::array<int, 2> SeparatorRows{8, 11};

// The status panel below it.
constexpr int PanelLeft = 3;
constexpr int PanelRight = 78;
constexpr int PanelTop = 19;
constexpr int LabelColumn = 5;
constexpr int ValueColumn = 16;
constexpr int RecordsRow = 20;
constexpr int FolderRow = 21;
constexpr int ItemRow = 22;
// 78 - 16 = 62 columns, columns 16 to 77; padding each value to this width erases what a longer
// previous value left behind.
constexpr int ValueRoom = PanelRight - ValueColumn;

// The help window.
constexpr int HelpSlot = 1;
constexpr int HelpLeft = 4;
constexpr int HelpTop = 3;
constexpr int HelpRight = 77;
constexpr int HelpBottom = 22;
constexpr int HelpNameColumn = 7;
constexpr int HelpProgramColumn = 23;
constexpr int HelpExplanationColumn = 35;

constexpr char SingleLine = '\xC4';

// The padded text is written first, shifted one column by its leading space, and the chosen letter
// is then written over it at ItemColumn + 1 + letterAt; reversing the two writes would hide the
// letter's colour.
void DrawItem(int index, bool highlighted) {
  const Item& item = Items[index];
  const int fg = highlighted ? Yellow : Blue;
  const int bg = highlighted ? Black : LightGrey;
  scrutil::ShowText(ItemColumn, item.row, fg, bg, scrutil::PadText(" " + std::string(item.text), ItemWidth, ' '));
  scrutil::ShowText(ItemColumn + 1 + item.letterAt, item.row, highlighted ? LightRed : Red, bg,
                    item.text.substr(static_cast<std::size_t>(item.letterAt), 1));
}

// "recedit %A  types in new records and sorts them in" for an item with a program; only the
// explanation for Colours and Quit.
std::string ItemDescription(const Item& item) {
  if (item.program.empty()) return std::string(item.explanation);
  return std::string(item.program) + " " + std::string(item.launchSwitch) + "  " + std::string(item.explanation);
}

void ShowValue(int row, std::string_view text) {
  scrutil::ShowText(ValueColumn, row, Black, LightGrey, scrutil::PadText(text, ValueRoom, ' '));
}

// Every item is redrawn, so the caller need not remember which one was highlighted before.
void ShowCurrent(int current) {
  for (int index = 0; index < static_cast<int>(Items.size()); ++index) DrawItem(index, index == current);
  ShowValue(ItemRow, ItemDescription(Items[current]));
}

void ShowRecordCount() { ShowValue(RecordsRow, status::RecordCountText()); }

void DrawMenuWindow() {
  scrutil::OpenShadowedWindow(WindowLeft, WindowTop, WindowRight, WindowBottom, White, LightGrey,
                              screen::DoubleFrame);
  scrutil::ShowText(34, WindowTop + 1, Black, LightGrey, "Telephone Book");
  for (int row : SeparatorRows) {
    // 57 - 24 - 1 = 32 characters fill the window's inside, columns 25 to 56, between the frame's
    // sides.
    scrutil::ShowText(WindowLeft + 1, row, DarkGrey, LightGrey, std::string(WindowRight - WindowLeft - 1, SingleLine));
  }
}

void DrawStatusPanel(const Settings& settings) {
  scrutil::OpenShadowedWindow(PanelLeft, PanelTop, PanelRight, PanelTop + 4, Black, LightGrey, screen::SingleFrame);
  scrutil::ShowText(LabelColumn, RecordsRow, Blue, LightGrey, "Records");
  scrutil::ShowText(LabelColumn, FolderRow, Blue, LightGrey, "Folder");
  scrutil::ShowText(LabelColumn, ItemRow, Blue, LightGrey, "Item");
  // The folder is drawn only here; after programs and syncs only the record count is refreshed,
  // through ShowRecordCount.
  ShowValue(FolderRow, status::ShownPath(settings.dataDirectory, settings.home, ValueRoom));
  ShowRecordCount();
}

void ShowHelp() {
  // The help colours are taken from colourfile::Inspect each time help opens rather than kept.
  const colourfile::Colours colours = colourfile::Inspect().colours;
  const int background = colours[colourfile::HelpBackground];
  const int text = colours[colourfile::HelpText];
  windows::SaveScreen(HelpSlot);
  scrutil::OpenShadowedWindow(HelpLeft, HelpTop, HelpRight, HelpBottom, White, background, screen::SingleFrame);
  scrutil::ShowText(HelpLeft + 2, HelpTop, White, background, "\xB4 Help \xC3");
  // The ten items take rows 5 to 14; a blank row follows, and the three help lines take rows 16 to
  // 18, inside the window ending at row 22.
  int row = HelpTop + 2;
  for (const Item& item : Items) {
    scrutil::ShowText(HelpNameColumn, row, Yellow, background, item.text);
    if (!item.program.empty()) {
      scrutil::ShowText(HelpProgramColumn, row, text, background,
                        std::string(item.program) + " " + std::string(item.launchSwitch));
    }
    scrutil::ShowText(HelpExplanationColumn, row++, text, background, item.explanation);
  }
  row++;
  for (std::string_view line : {"Choose an item with the arrows and start it with Enter, or press its",
                                "red letter; Esc leaves the phone book. Each program comes back here",
                                "when it ends, and a program that ends with an error is explained."}) {
    scrutil::ShowText(HelpNameColumn, row++, text, background, line);
  }
  scrutil::ShowText(31, HelpBottom - 1, Yellow, background, "Press Any key . . .");
  scrutil::ReadKeyFolded();
  // Puts back columns 3 to 77 and rows 3 to 23, one column left of and one row below the window,
  // then frees the slot saved above.
  windows::RestoreArea(HelpSlot, HelpLeft - 1, HelpTop, HelpRight, HelpBottom + 1, HelpLeft - 1, HelpTop);
  windows::FreeScreen(HelpSlot);
}

// Every change of a phone book whose data file has a damaged end would drop the fragment, so
// the menu offers to set it aside first, in a file of its own.
void OfferToSetDamagedEndAside() {
  const std::int64_t bytes = damagedend::FragmentBytes();
  // Nothing to set aside: no question is asked.
  if (bytes == 0) return;
  const std::vector<std::string> note = {
      std::string(phonefile::DataFileName) + " ends in " + std::to_string(bytes) + " bytes that are no",
      "whole record. They can be saved in a file of their own",
      "beside the phone book, and its records used again."};
  if (!notices::Ask(note, "Set the damaged end aside?")) return;
  const damagedend::Outcome outcome = damagedend::SetFragmentAside();
  // Redrawn whatever the outcome, since setting the fragment aside may have changed the data file.
  ShowRecordCount();
  if (outcome.done) {
    notices::ShowReport({"The damaged end was saved as " + outcome.savedAs + ",", "and the phone book is whole again."});
  } else {
    notices::ShowReport({"The damaged end could not be set aside:", status::Printable(outcome.failure)});
  }
}

void StartProgram(const Item& item, const Settings& settings) {
  // Looks beside the menu first, then in each absolute PATH entry, in the order ProgramDirectories
  // built the list.
  const auto program = places::FindProgram(item.program, settings.programDirectories);
  if (!program) {
    notices::ShowReport({std::string(item.program) + " was not found beside veldorin or on PATH:",
                         "the phone book's programs belong together."});
    return;
  }
  const children::Outcome outcome = children::Run(*program, item.launchSwitch);
  // The program may have added or deleted records, so the count is read again before any report.
  ShowRecordCount();
  const std::vector<std::string> explanation = children::Explain(item.text, outcome, item.exitOneMeaning);
  // An empty explanation means the program's ending needs no report.
  if (!explanation.empty()) notices::ShowReport(explanation);
  // Checked after every program, since any of them may have left the data file with a partial
  // record.
  OfferToSetDamagedEndAside();
}

// The summary of a sync may take a while to come: the item says so meanwhile.
void Sync(const Settings& settings) {
  // The waiting line is shown only when a sync will really run; otherwise syncitem::Run reports at
  // once how to set one up. Show is called so the line reaches the terminal before the sync
  // blocks.
  if (syncitem::IsSetUp()) {
    ShowValue(ItemRow, "recport sync  syncing with the address book ...");
    platform::Screen::Get().Show();
  }
  syncitem::Run(settings.programDirectories);
  ShowRecordCount();
}

// False when the user leaves.
bool Choose(const Item& item, const Settings& settings) {
  switch (item.action) {
    case Action::Start: StartProgram(item, settings); break;
    case Action::Sync: Sync(settings); break;
    case Action::Colours:
      colourscreen::ChooseColours();
      // The colour screen draws over the whole frame, so the menu screen is drawn again; the
      // loop's next ShowCurrent brings back the highlight.
      DrawMenuScreen(settings);
      break;
    case Action::Quit: return false;
  }
  return true;
}

// ASCII letters only: 'q' becomes 'Q', and any other key, such as a folded special key, is
// returned unchanged.
int FoldToCapital(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The item whose highlighted letter the key is; -1 for none.
int ItemOfLetter(int key) {
  for (int index = 0; index < static_cast<int>(Items.size()); ++index) {
    const Item& item = Items[index];
    if (FoldToCapital(static_cast<unsigned char>(item.text[static_cast<std::size_t>(item.letterAt)])) ==
        FoldToCapital(key)) {
      return index;
    }
  }
  return -1;
}

}  // namespace

// Draws all but the highlight and the current item's description, which ShowCurrent adds; Choose
// calls this again after the colour screen.
void DrawMenuScreen(const Settings& settings) {
  scrutil::HideCursor();
  look::DrawScreenFrame("V E L D O R I N     P H O N E     B O O K",
                        {{"F1", "Help"}, {"\x18\x19", "Choose"}, {"Enter", "Start"}, {"Letter", "Start its item"}},
                        {"Esc", "Quit"});
  DrawMenuWindow();
  DrawStatusPanel(settings);
}

void RunMenu(const Settings& settings) {
  const int count = static_cast<int>(Items.size());
  int current = 0;
  DrawMenuScreen(settings);
  // The terminal first: without one nothing is written.
  platform::Screen::Get().Show();
  // Done once per run, after the frame is on screen and before the first key is read.
  colourscreen::PrepareColourFile();
  ShowCurrent(current);
  // Offered before the first key, with the first item already highlighted behind the question.
  OfferToSetDamagedEndAside();
  for (;;) {
    ShowCurrent(current);
    const int key = scrutil::ReadKeyFolded();
    switch (key) {
      // Adding count before subtracting keeps the index from going negative: from 0, Up gives (0 +
      // 10 - 1) % 10 = 9, Quit.
      case keycode::folded::Up: current = (current + count - 1) % count; break;
      case keycode::folded::Down: current = (current + 1) % count; break;
      case keycode::folded::Home: current = 0; break;
      case keycode::folded::End: current = count - 1; break;
      case keycode::folded::F1: ShowHelp(); break;
      // Esc leaves directly; Quit reaches the same return through Choose.
      case keycode::Esc: return;
      case keycode::Enter:
        if (!Choose(Items[current], settings)) return;
        break;
      default:
        // A key that is no item's letter gives -1 and is ignored; otherwise the item is
        // highlighted and drawn before it runs, so the menu shows what was chosen.
        if (const int chosen = ItemOfLetter(key); chosen >= 0) {
          current = chosen;
          ShowCurrent(current);
          if (!Choose(Items[current], settings)) return;
        }
        break;
    }
  }
}

}  // namespace menu

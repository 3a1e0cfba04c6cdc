/*
 * A screen for choosing the five colours the programs read from the colour file. The left panel
 * lists each setting with a swatch and a palette; the right shows previews of three program
 * screens. A Choice holds the colours, the current setting and whether anything changed. Each key
 * updates the Choice, then DrawChoice redraws everything but the frame and panel, which DrawScreen
 * draws once. Saving goes through Save, which asks before overwriting a file the menu did not
 * mark. PrepareColourFile separately creates a missing file, offers to complete a short one and
 * reports an unreadable one.
 */
#include "veldorin/colourscreen.h"

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "common/scrutil.h"
#include "common/screen.h"
#include "common/windows.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "veldorin/colourfile.h"
#include "veldorin/look.h"
#include "veldorin/notices.h"
#include "veldorin/status.h"

namespace colourscreen {
namespace {

using namespace pccolour;
using colourfile::Colours;

constexpr char FullBlock = '\xDB';
constexpr char SingleLine = '\xC4';
constexpr char UpTriangle = '\x1E';

// Indexed by colour number, as in DrawSetting's ColourNames[colour], so the order must follow
// pccolour's numbering 0 to 15.
constexpr std::array<std::string_view, 16> ColourNames{
    "Black",     "Blue",       "Green",       "Cyan",      "Red",          "Magenta", "Brown",  "Light grey",
    "Dark grey", "Light blue", "Light green", "Light cyan", "Light red", "Light magenta", "Yellow", "White"};

// Indexed by colourfile::Setting, so the order must match that enum.
constexpr std::array<std::string_view, colourfile::SettingCount> SettingNames{
    "Help window background", "Help window text", "Entry screen background", "List background", "List text"};

// The chooser on the left: a panel from column 3 to 45, its inside from column 4 to 44.
constexpr int PanelLeft = 3;
constexpr int PanelRight = 45;
constexpr int PanelTop = 3;
constexpr int PanelBottom = 21;
constexpr int InsideLeft = PanelLeft + 1;
constexpr int InsideWidth = PanelRight - PanelLeft - 1;
constexpr int TextColumn = InsideLeft + 1;
constexpr int LabelWidth = 24;
// The label row, a space and 24 characters, covers columns 4 to 28; the swatch takes 29 and 30,
// and the name field of 14 characters takes 31 to 44, ending exactly at the inside's right edge.
constexpr int SwatchColumn = InsideLeft + 1 + LabelWidth;
constexpr int NameWidth = 13;
constexpr int FirstSettingRow = 6;
constexpr int PaletteRow = 13;
constexpr int PaletteColumn = 6;
// The note and warnings start at TextColumn 5, so 38 characters end at column 42, inside the
// panel.
constexpr int NoteWidth = 38;
constexpr int WarningRow = 17;
// Warnings can produce at most three lines, one per check, so three rows always suffice.
constexpr int WarningRows = 3;

// The previews on the right.
constexpr int PreviewLeft = 47;
constexpr int PreviewRight = 79;
constexpr int PreviewWidth = PreviewRight - PreviewLeft + 1;

// changed is set by StepColour only and never cleared, so Leave asks about saving even after a
// colour is stepped back to its old value.
struct Choice {
  Colours colours;
  int setting = 0;
  bool changed = false;
};

std::string Padded(std::string_view text, int width) { return scrutil::PadText(text, width, ' '); }

void DrawPanel() {
  scrutil::OpenShadowedWindow(PanelLeft, PanelTop, PanelRight, PanelBottom, Black, LightGrey, screen::SingleFrame);
  scrutil::ShowText(TextColumn, PanelTop + 1, Blue, LightGrey, "The colours of the programs' screens");
  scrutil::ShowText(InsideLeft, PanelTop + 2, Black, LightGrey, std::string(InsideWidth, SingleLine));
  scrutil::ShowText(TextColumn, PaletteRow - 1, Black, LightGrey, "Colours to choose from:");
}

// The current setting stands out in yellow on black; its swatch keeps its own colour.
void DrawSetting(const Choice& choice, int setting) {
  const bool current = setting == choice.setting;
  const int fg = current ? Yellow : Black;
  const int bg = current ? Black : LightGrey;
  const int row = FirstSettingRow + setting;
  const int colour = choice.colours[setting];
  scrutil::ShowText(InsideLeft, row, fg, bg, " " + Padded(SettingNames[setting], LabelWidth));
  scrutil::ShowText(SwatchColumn, row, colour, LightGrey, std::string(2, FullBlock));
  scrutil::ShowText(SwatchColumn + 2, row, fg, bg, " " + Padded(ColourNames[colour], NameWidth));
}

// The colours the current setting takes, each as two blocks, and a mark under its own.
void DrawPalette(const Choice& choice) {
  const int offered = colourfile::ColoursOffered(choice.setting);
  const std::string blank(2 * ColourNames.size(), ' ');
  scrutil::ShowText(PaletteColumn, PaletteRow, Black, LightGrey, blank);
  scrutil::ShowText(PaletteColumn, PaletteRow + 1, Black, LightGrey, blank);
  for (int colour = 0; colour < offered; ++colour) {
    scrutil::ShowText(PaletteColumn + 2 * colour, PaletteRow, colour, LightGrey, std::string(2, FullBlock));
  }
  const int markColumn = PaletteColumn + 2 * choice.colours[choice.setting];
  scrutil::ShowText(markColumn, PaletteRow + 1, Black, LightGrey, std::string(2, UpTriangle));
  scrutil::ShowText(TextColumn, PaletteRow + 2, Black, LightGrey,
                    Padded(offered < 16 ? "(a background takes the first eight)" : "", NoteWidth));
}

// What a choice would hide on the programs' screens.
std::vector<std::string> Warnings(const Colours& colours) {
  using enum colourfile::Setting;
  std::vector<std::string> warnings;
  if (colours[HelpText] == colours[HelpBackground]) warnings.push_back("Help text would not show.");
  if (colours[ListText] == colours[ListBackground]) warnings.push_back("List text would not show.");
  if (colours[ListText] == Yellow) warnings.push_back("The list's current row is yellow too.");
  return warnings;
}

void DrawWarnings(const Colours& colours) {
  const std::vector<std::string> warnings = Warnings(colours);
  for (int line = 0; line < WarningRows; ++line) {
    // Rows past the last warning are written as blank padded lines, clearing warnings that no
    // longer apply.
    const std::string text = line < static_cast<int>(warnings.size()) ? warnings[line] : "";
    scrutil::ShowText(TextColumn, WarningRow + line, Red, LightGrey, Padded(text, NoteWidth));
  }
}

// The insert screen: its colour behind a white title, the cyan form with one field.
void PreviewEntryScreen(int background) {
  constexpr std::string_view Title = "I N S E R T   D A T A";
  windows::FillArea(PreviewLeft, 3, PreviewRight, 9, White, background, 0);
  // The title is 21 characters in a 33-column preview, so it starts at 47 + (33 - 21) / 2 = 53.
  scrutil::ShowText(PreviewLeft + (PreviewWidth - static_cast<int>(Title.size())) / 2, 3, White, background, Title);
  screen::DrawPanel(PreviewLeft + 2, 5, PreviewRight - 2, 8, White, Cyan, screen::SingleFrame);
  scrutil::ShowText(51, 6, White, Cyan, "Last Name ");
  scrutil::ShowText(61, 6, Yellow, Black, Padded("Smith", 14));
}

// The browse list: its title bar (green, or blue on a green list), rows in the list's
// colours and the current row in yellow.
void PreviewList(int background, int text) {
  // A green list would hide a green title bar, so the bar switches to blue in that case.
  const int titleBar = background == Green ? Blue : Green;
  scrutil::ShowText(PreviewLeft, 11, White, titleBar, Padded(" First name  Last name", PreviewWidth));
  const std::array<std::string_view, 4> rows{" Grace       Abbott", " Miguel      Alvarez", " Karen       Anderson",
                                              " Tom         Baker"};
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
    // Row index 2 is drawn in yellow as the current row, which is why Warnings flags yellow list
    // text.
    scrutil::ShowText(PreviewLeft, 12 + k, k == 2 ? Yellow : text, background, Padded(rows[k], PreviewWidth));
  }
}

// The help window with its see-through shadow.
void PreviewHelp(int background, int text) {
  constexpr int x1 = 52;
  constexpr int y1 = 18;
  constexpr int x2 = 78;
  constexpr int y2 = 22;
  look::DrawBackdrop(PreviewLeft, 17, PreviewRight, 23);
  screen::DrawPanel(x1, y1, x2, y2, White, background, screen::SingleFrame);
  scrutil::ShowText(x1 + 2, y1, White, background, "\xB4 Help \xC3");
  scrutil::ShowText(x1 + 2, y1 + 2, Yellow, background, "Home");
  scrutil::ShowText(x1 + 8, y1 + 2, text, background, "-Beginning of List");
  scrutil::ShowText(x1 + 2, y1 + 3, Yellow, background, "End");
  scrutil::ShowText(x1 + 8, y1 + 3, text, background, "-End of List");
  // These two repaints lay the shadow: the row below the window from column 51 to 76 and the
  // column left of it from row 19 to 22, each repainted in place in dark grey on black.
  scrutil::RepaintArea(x1 - 1, y2 + 1, x2 - 2, y2 + 1, DarkGrey, Black, x1 - 1, y2 + 1);
  scrutil::RepaintArea(x1 - 1, y1 + 1, x1 - 1, y2, DarkGrey, Black, x1 - 1, y1 + 1);
}

void DrawPreviews(const Colours& colours) {
  using enum colourfile::Setting;
  PreviewEntryScreen(colours[EntryBackground]);
  PreviewList(colours[ListBackground], colours[ListText]);
  PreviewHelp(colours[HelpBackground], colours[HelpText]);
}

void DrawChoice(const Choice& choice) {
  for (int setting = 0; setting < colourfile::SettingCount; ++setting) DrawSetting(choice, setting);
  DrawPalette(choice);
  DrawWarnings(choice.colours);
  DrawPreviews(choice.colours);
}

void DrawScreen(const Choice& choice) {
  scrutil::HideCursor();
  look::DrawScreenFrame("C O L O U R S", {{"\x18\x19", "Setting"}, {"\x1B\x1A", "Colour"}, {"Enter", "Save"}},
                        {"Esc", "Back"});
  DrawPanel();
  DrawChoice(choice);
}

// Wraps within the colours the current setting offers: a background at 0 stepped by -1 gives (0 -
// 1 + 8) % 8 = 7. The other settings keep their colours.
void StepColour(Choice& choice, int step) {
  const int offered = colourfile::ColoursOffered(choice.setting);
  int& colour = choice.colours[choice.setting];
  colour = (colour + step + offered) % offered;
  choice.changed = true;
}

void StepSetting(Choice& choice, int step) {
  // Wraps across the five settings: from 0 by -1 gives (0 - 1 + 5) % 5 = 4.
  choice.setting = (choice.setting + step + colourfile::SettingCount) % colourfile::SettingCount;
}

std::vector<std::string> WriteFailure(int error) {
  // EBUSY is what colourfile::Write returns when another program holds the phone book's lock.
  if (error == EBUSY) return {"The colours cannot be saved while another program", "changes this phone book."};
  return {std::string(colourfile::FileName) + " cannot be written in this folder:", status::ErrorText(error) + "."};
}

void ReportWriteFailure(int error) { notices::ShowReport(WriteFailure(error)); }

bool WrittenByAnother(colourfile::Condition condition) {
  // Only these two conditions ask first; a missing file, one of the menu's own, or an unreadable
  // one goes straight to Write, whose error is then reported.
  return condition == colourfile::Condition::Foreign || condition == colourfile::Condition::TooShort;
}

// False when the colours stay unsaved: the user kept a colour file of another's, or the
// file cannot be written.
bool Save(const Colours& colours) {
  if (WrittenByAnother(colourfile::Inspect().condition) &&
      !notices::Ask({std::string(colourfile::FileName) + " in this folder was not written by this",
                     "menu. Its other contents are kept; only the five",
                     "colours of the programs' screens change."},
                    "Replace its colours?")) {
    return false;
  }
  if (const int error = colourfile::Write(colours)) {
    ReportWriteFailure(error);
    return false;
  }
  return true;
}

// True when the screen is done with.
bool Leave(const Choice& choice) {
  if (!choice.changed) return true;
  // Declining to save discards the changes and leaves; only an accepted save that fails keeps the
  // user on the screen.
  if (!notices::Ask({"The colours were changed."}, "Save the new colours?")) return true;
  return Save(choice.colours);
}

}  // namespace

void PrepareColourFile() {
  const colourfile::State state = colourfile::Inspect();
  switch (state.condition) {
    case colourfile::Condition::Missing:
      // A missing file reads back the default colours, so this writes the defaults with the mark.
      if (const int error = colourfile::Write(state.colours)) {
        std::vector<std::string> lines = WriteFailure(error);
        lines.emplace_back("The programs cannot start without it.");
        notices::ShowReport(lines);
      }
      break;
    case colourfile::Condition::TooShort:
      if (!notices::Ask({std::string(colourfile::FileName) + " in this folder is too short: the",
                         "programs need 17 records of 24 bytes and would stop.",
                         "Its colours are kept where it has them."},
                        "Complete it?")) {
        break;
      }
      // state.colours holds the short file's allowed colours and defaults elsewhere, and Write
      // keeps the file's other bytes, so completing it changes only the missing parts.
      if (const int error = colourfile::Write(state.colours)) ReportWriteFailure(error);
      break;
    case colourfile::Condition::Unreadable:
      notices::ShowReport({std::string(colourfile::FileName) + " in this folder cannot be read:",
                           status::ErrorText(state.error) + "."});
      break;
    case colourfile::Condition::Ours:
    // A foreign file that is complete is left alone here; Save asks about it only when the user
    // saves.
    case colourfile::Condition::Foreign: break;
  }
}

void ChooseColours() {
  // Starts on the first setting with changed false, from the file's colours or the defaults where
  // it has none.
  Choice choice{colourfile::Inspect().colours};
  DrawScreen(choice);
  for (;;) {
    switch (scrutil::ReadKeyFolded()) {
      case keycode::folded::Up: StepSetting(choice, -1); break;
      case keycode::folded::Down: StepSetting(choice, 1); break;
      case keycode::folded::Left: StepColour(choice, -1); break;
      case keycode::folded::Right: StepColour(choice, 1); break;
      case keycode::Enter:
        if (Save(choice.colours)) return;
        break;
      case keycode::Esc:
        if (Leave(choice)) return;
        break;
      default: break;
    }
    // Runs after every key, unknown ones and failed saves included, so the panel always shows the
    // current Choice.
    DrawChoice(choice);
  }
}

}  // namespace colourscreen

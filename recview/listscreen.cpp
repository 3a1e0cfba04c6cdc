// The browse screen both list loops share.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/indexfile.h"
#include "common/namelookup.h"
#include "common/recordprompt.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/idlework.h"
#include "platform/keyboard.h"
#include "platform/pccolours.h"
#include "recview/browse.h"

namespace recview {
namespace {

using namespace pccolour;
using phonefile::RecordNumber;

constexpr int TitleRow = 2;
constexpr int ColumnTitleRow = 9;
constexpr int BottomRow = 25;
constexpr std::uint8_t DateAttr = 112;    // black on light grey
constexpr std::uint8_t LabelAttr = 47;    // white on green
constexpr std::uint8_t CountAttr = 32;    // black on green
constexpr std::uint8_t CurrentAttr = 46;  // yellow on green
constexpr int LabelColumn = 27;
constexpr int CountColumn = 42;
constexpr int CurrentColumn = 49;
constexpr int CurrentWidth = 4;
constexpr int ClosingBarColumn = 55;
constexpr std::string_view CountSeparator = " / ";
constexpr std::string_view CountLabel = "\xBA  Record(s) ";
constexpr char DoubleBar = '\xBA';
constexpr std::uint8_t DarkShade = 178;

struct ListColours {
  int text;
  int background;
};

// Read from the colour file at every draw, so the shell's latest choice shows.
ListColours FetchListColours() { return {colours::ReadColorSlot(17), colours::ReadColorSlot(16)}; }

int TitleBarColour(int listBackground) { return listBackground == Green ? Blue : Green; }

int Digits(RecordNumber number) { return static_cast<int>(std::to_string(number).size()); }

// The count, the separator and the current number end before the closing bar: a count of
// six digits or more moves the count to the left, and from seven the label too, so that no
// number writes over the bar.
int CountColumnFor(RecordNumber count) {
  return std::min(CountColumn, ClosingBarColumn - static_cast<int>(CountSeparator.size()) - 2 * Digits(count));
}

int LabelColumnFor(RecordNumber count) {
  return std::min(LabelColumn, CountColumnFor(count) - static_cast<int>(CountLabel.size()));
}

int CurrentNumberColumn(RecordNumber count) {
  const int afterSeparator = CountColumnFor(count) + Digits(count) + static_cast<int>(CountSeparator.size());
  return std::min(std::max(CurrentColumn, afterSeparator), ClosingBarColumn - Digits(count));
}

// The whole row blank in fg on bg.
void PaintBar(int row, int fg, int bg) {
  console::TextColor(fg);
  scrutil::PaintRow(row, bg);
}

void DrawTitleBar(RecordNumber count) {
  scrutil::ShowText(2, TitleRow, White, Green, std::string("Browse ") + DoubleBar);
  scrutil::ShowText(14, TitleRow, LightRed, Green, "F1 ");
  scrutil::ShowText(17, TitleRow, White, Green, "-Help");
  console::SetTextAttr(LabelAttr);
  console::WriteAt(LabelColumnFor(count), TitleRow, CountLabel);
  console::SetTextAttr(CountAttr);
  console::GotoXY(CountColumnFor(count), TitleRow);
  console::WriteNumber(count);
  console::TextColor(White);
  console::Write(CountSeparator);
  scrutil::ShowText(ClosingBarColumn - 1, TitleRow, White, Green, std::string(" ") + DoubleBar);
  scrutil::ShowText(60, TitleRow, LightRed, Green, "Esc ");
  scrutil::ShowText(64, TitleRow, White, Green, "-Return to Menu");
}

void DrawColumnTitles(int titleBar) {
  PaintBar(ColumnTitleRow, White, titleBar);
  scrutil::ShowText(4, ColumnTitleRow, White, titleBar, "First name");
  scrutil::ShowText(20, ColumnTitleRow, White, titleBar, "Last name");
  scrutil::ShowText(45, ColumnTitleRow, White, titleBar, "Telephone");
  scrutil::ShowText(64, ColumnTitleRow, White, titleBar, "Extension");
}

void SetRowColours(RowLook look) {
  const ListColours list = FetchListColours();
  console::TextBackground(list.background);
  console::TextColor(look == RowLook::Highlight ? Yellow : list.text);
}

struct HelpLine {
  std::string_view key;
  std::string_view description;
};

constexpr int HelpTop = 10;
const std::array<HelpLine, 6> HelpLines{{
    {"\x18 \x19 Space bar", " -Scroll Up / Down"},
    {"PgUp, PgDn", " -Scroll by Page"},
    {"Home", " -Beginning of List"},
    {"End", " -End of List"},
    {"Ins, ENTER", " -Inside Record"},
    {"A..Z ", " -Take 1st Record of Letter"},
}};

// A paste of many letters costs one jump, not one for each: every jump but the last would
// be drawn only to be drawn over. A key of another kind ends the run and waits for the list.
int LastOfWaitingLetters(BrowseList& list, int letter) {
  while (!list.readAhead && keyboard::KeyWaiting()) {
    const int key = scrutil::ReadKeyFolded();
    if (IsLetter(key)) {
      letter = key;
    } else {
      list.readAhead = key;
    }
  }
  return letter;
}

}  // namespace

void DrawBrowseHeader(const BrowseList& list) {
  const ListColours colours = FetchListColours();
  PaintBar(1, Black, LightGrey);
  console::SetTextAttr(DateAttr);
  scrutil::ShowDate(2, 1);
  windows::FillArea(1, 2, 80, 8, Black, Blue, DarkShade);
  PaintBar(TitleRow, White, Green);
  DrawTitleBar(list.count);
  DrawColumnTitles(TitleBarColour(colours.background));
  PaintBar(BottomRow, colours.text, colours.background);
}

void ShowCurrentNumber(const BrowseList& list) {
  const ListColours colours = FetchListColours();
  const int column = CurrentNumberColumn(list.count);
  // Blank as wide as the longest number can be, so no digit of a longer one stays behind.
  scrutil::ShowText(column, TitleRow, Yellow, Green, std::string(std::max(CurrentWidth, Digits(list.count)), ' '));
  console::GotoXY(column, TitleRow);
  console::SetTextAttr(CurrentAttr);
  console::WriteNumber(list.current);
  PaintBar(BottomRow, White, TitleBarColour(colours.background));
  console::TextBackground(colours.background);
  console::TextColor(colours.text);
}

void ParkCursor(const BrowseList& list) { console::GotoXY(CurrentNumberColumn(list.count), TitleRow); }

std::string ListRowText(const phonefile::PhoneRecord& record) {
  return std::string(3, ' ') + scrutil::PadText(record.FirstName.View(), 10, ' ') + std::string(6, ' ') +
         scrutil::PadText(record.LastName.View(), 20, ' ') + std::string(5, ' ') +
         scrutil::PadText(record.Telephone.View(), 16, ' ') + std::string(5, ' ') +
         scrutil::PadText(record.Extension.View(), 4, ' ');
}

void DrawListRow(const phonefile::PhoneRecord& record) { scrutil::WriteShown(ListRowText(record)); }

void SetListColours() { SetRowColours(RowLook::Normal); }

void WriteRow(BrowseList& list, RecordNumber k, int y, RowLook look) {
  SetRowColours(look);
  list.data.Seek(k);
  phonefile::PhoneRecord record;
  list.data.ReadRecord(record);
  console::GotoXY(1, y);
  DrawListRow(record);
}

void WriteFullRows(BrowseList& list, RecordNumber first, RecordNumber last) {
  SetListColours();
  console::GotoXY(1, ListTop);
  list.data.Seek(first);
  phonefile::PhoneRecord record;
  for (RecordNumber k = first; k <= last; ++k) {
    list.data.ReadRecord(record);
    console::ClrEol();
    DrawListRow(record);
    console::WriteLine();
  }
}

void FillListArea() {
  const ListColours colours = FetchListColours();
  windows::FillArea(1, ListTop, 80, ListBottom, colours.text, colours.background, 0);
}

int ReadListKey(BrowseList& list) {
  if (list.readAhead) return *std::exchange(list.readAhead, std::nullopt);
  if (!keyboard::KeyWaiting()) recordprompt::CheckIndexAhead();
  // Another program may replace the book while the list waits: it is checked again then.
  const idlework::During checkingAhead(namelookup::WhileIdle);
  return scrutil::ReadKeyFolded();
}

bool IsLetter(int key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

// Another program may have put a new phone book in place (an import, a re-sort): the
// number found is one of that book, so the list goes on with it.
void LetterJump(BrowseList& list, int letter) {
  const char jump = static_cast<char>(LastOfWaitingLetters(list, letter));
  const RecordNumber found = recordprompt::FoundOrReport(indexfile::FindRecordIn(list.data, std::string(1, jump)));
  list.count = list.data.RecordCount();
  if (list.count == 0) dialogs::NoDataBox(10);
  list.current = std::clamp(list.current, RecordNumber{1}, list.count);
  if (found < 1 || found > list.count) {
    scrutil::ErrorBeep();
    return;
  }
  list.current = found;
}

void BrowseHelp(const BrowseList& list, int slot) {
  windows::SaveScreen(slot);
  const int background = colours::ReadColorSlot(13);
  const int description = colours::ReadColorSlot(14);
  scrutil::OpenShadowedWindow(15, 8, 58, 17, White, background, screen::SingleFrame);
  scrutil::ShowText(17, 8, White, background, "\xB4 Help \xC3");
  int row = HelpTop;
  for (const HelpLine& line : HelpLines) {
    scrutil::ShowText(17, row, Yellow, background, line.key);
    scrutil::ShowText(30, row++, description, background, line.description);
  }
  ParkCursor(list);
  scrutil::ReadKeyFolded();
  // The window and its shadow (column 14, row 18) come back from the saved screen.
  windows::RestoreArea(slot, 14, 8, 59, 18, 14, 8);
  windows::FreeScreen(slot);
  SetListColours();
}

}  // namespace recview

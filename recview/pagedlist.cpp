// The list of a phone book longer than a page. The list area shows the first page while
// the current record is on it, and otherwise the fifteen records that end with it, the
// current one on the last row. A step past either edge scrolls the list area by one line
// with delete-line and insert-line, so the terminal moves the rows instead of redrawing them.
#include <algorithm>

#include "common/colours.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "recview/browse.h"

namespace recview {
namespace {

using phonefile::RecordNumber;

constexpr int HelpSlot = 2;
constexpr int RowWidth = 69;
constexpr RecordNumber SecondPageEnd = 2 * PageRows;

int FirstPageRow(RecordNumber k) { return ListTop - 1 + static_cast<int>(k); }

// A book that shrank below a page while the list ran (another program replaced it) leaves
// the rows under its last record blank.
void DrawFirstPage(BrowseList& list) {
  FillListArea();
  WriteFullRows(list, 1, std::min(list.count, RecordNumber{PageRows}));
  WriteRow(list, list.current, FirstPageRow(list.current), RowLook::Highlight);
}

// The fifteen records that end with the current one.
void DrawPageEndingAtCurrent(BrowseList& list) {
  WriteFullRows(list, list.current - PageRows + 1, list.current);
  WriteRow(list, list.current, ListBottom, RowLook::Highlight);
}

void ShowPageAt(BrowseList& list, RecordNumber k) {
  list.current = k;
  if (k <= PageRows) {
    DrawFirstPage(list);
  } else {
    DrawPageEndingAtCurrent(list);
  }
  ShowCurrentNumber(list);
}

// A row that gains or loses the highlight after a scroll is re-coloured from what the
// screen already shows, without reading its record again.
void RecolourRow(int y, RowLook look) {
  const int background = colours::ReadColorSlot(16);
  const int text = look == RowLook::Highlight ? pccolour::Yellow : colours::ReadColorSlot(17);
  scrutil::RepaintArea(1, y, RowWidth, y, text, background, 1, y);
}

// Row 10 goes, rows 11 to 24 move up and the current record enters at the bottom; the
// bar on row 25 stays. The rows opened are blank in the list colours.
void ScrollListUp(BrowseList& list) {
  SetListColours();
  console::GotoXY(1, ListTop);
  console::DelLine();
  console::GotoXY(1, ListBottom);
  console::InsLine();
  WriteRow(list, list.current, ListBottom, RowLook::Highlight);
  RecolourRow(ListBottom - 1, RowLook::Normal);
}

// Row 24 goes, rows 10 to 23 move down and the record before them enters at the top.
void ScrollListDown(BrowseList& list) {
  SetListColours();
  console::GotoXY(1, ListBottom);
  console::DelLine();
  console::GotoXY(1, ListTop);
  console::InsLine();
  WriteRow(list, list.current - PageRows + 1, ListTop, RowLook::Normal);
  RecolourRow(ListBottom, RowLook::Highlight);
}

void StepDown(BrowseList& list) {
  const RecordNumber old = list.current;
  list.current = std::min(old + 1, list.count);
  if (list.current <= PageRows) {
    WriteRow(list, list.current - 1, FirstPageRow(list.current - 1), RowLook::Normal);
    WriteRow(list, list.current, FirstPageRow(list.current), RowLook::Highlight);
  } else if (old == list.count) {
    WriteRow(list, list.current, ListBottom, RowLook::Highlight);
  } else {
    ScrollListUp(list);
  }
  ShowCurrentNumber(list);
}

void StepUp(BrowseList& list) {
  if (list.current == 1) {
    // Already at the top: the number in the title bar is not written again.
    WriteRow(list, 1, ListTop, RowLook::Highlight);
    SetListColours();
    ParkCursor(list);
    return;
  }
  --list.current;
  if (list.current < PageRows) {
    WriteRow(list, list.current + 1, FirstPageRow(list.current + 1), RowLook::Normal);
    WriteRow(list, list.current, FirstPageRow(list.current), RowLook::Highlight);
  } else {
    ScrollListDown(list);
  }
  ShowCurrentNumber(list);
}

// From the first page a page down always lands on record 30 (or the last one).
RecordNumber PageDownFrom(const BrowseList& list) {
  const RecordNumber target = list.current <= PageRows ? SecondPageEnd : list.current + PageRows;
  return std::min(target, list.count);
}

// Up to record 30 a page up goes back to record 1.
RecordNumber PageUpFrom(const BrowseList& list) {
  return list.current <= SecondPageEnd ? 1 : list.current - PageRows;
}

void LeaveList(BrowseList& list) {
  SetListColours();
  console::ClrScr();
  list.data.Close();
}

}  // namespace

void DrawPage(BrowseList& list) {
  DrawBrowseHeader(list);
  SetListColours();
  if (list.current <= PageRows) {
    DrawFirstPage(list);
  } else {
    DrawPageEndingAtCurrent(list);
  }
}

void PagedList(BrowseList list) {
  namespace folded = keycode::folded;
  windows::FillArea(1, 1, 80, 25, pccolour::Black, pccolour::Black, 0);
  DrawPage(list);
  ShowCurrentNumber(list);
  for (;;) {
    const int key = ReadListKey(list);
    switch (key) {
      case folded::Down:
      case ' ': StepDown(list); break;
      case folded::Up: StepUp(list); break;
      case folded::PgDn: ShowPageAt(list, PageDownFrom(list)); break;
      case folded::PgUp: ShowPageAt(list, PageUpFrom(list)); break;
      case folded::Home: ShowPageAt(list, 1); break;
      case folded::End: ShowPageAt(list, list.count); break;
      case folded::Ins:
      case keycode::Enter:
        ViewRecord(list.data, list.current);
        DrawPage(list);
        ShowCurrentNumber(list);
        break;
      case folded::F1: BrowseHelp(list, HelpSlot); break;
      case keycode::Esc: LeaveList(list); return;
      default:
        if (!IsLetter(key)) break;
        LetterJump(list, key);
        DrawPage(list);
        ShowCurrentNumber(list);
        break;
    }
  }
}

}  // namespace recview

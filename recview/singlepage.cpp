// The list of a phone book that fits on one page: record k stands on row 9 + k and the keys
// only move the highlight.
#include <algorithm>

#include "platform/keycodes.h"
#include "platform/runtime.h"
#include "recview/browse.h"

namespace recview {
namespace {

using phonefile::RecordNumber;

constexpr int HelpSlot = 1;

int RowOf(RecordNumber k) { return ListTop - 1 + static_cast<int>(k); }

// Every record on its row and the current one highlighted.
void DrawAllRows(BrowseList& list) {
  FillListArea();
  WriteFullRows(list, 1, list.count);
  WriteRow(list, list.current, RowOf(list.current), RowLook::Highlight);
  SetListColours();
}

void DrawWholeScreen(BrowseList& list) {
  DrawBrowseHeader(list);
  DrawAllRows(list);
  ShowCurrentNumber(list);
}

void RedrawRowsAt(BrowseList& list, RecordNumber k) {
  list.current = k;
  DrawAllRows(list);
  ShowCurrentNumber(list);
}

// At either end the same rows are written again, so the picture stays as it was.
void StepUp(BrowseList& list) {
  list.current = std::max(list.current - 1, RecordNumber{1});
  if (list.current < list.count) WriteRow(list, list.current + 1, RowOf(list.current + 1), RowLook::Normal);
  WriteRow(list, list.current, RowOf(list.current), RowLook::Highlight);
  ShowCurrentNumber(list);
}

void StepDown(BrowseList& list) {
  list.current = std::min(list.current + 1, list.count);
  if (list.current > 1) WriteRow(list, list.current - 1, RowOf(list.current - 1), RowLook::Normal);
  WriteRow(list, list.current, RowOf(list.current), RowLook::Highlight);
  ShowCurrentNumber(list);
}

// The jump may go on in a book another program put in place meanwhile: a new count is shown
// in the header, and a book grown past a page goes on in the paged list.
void JumpToLetter(BrowseList& list, int letter) {
  const RecordNumber countBefore = list.count;
  LetterJump(list, letter);
  if (list.count > PageRows) {
    PagedList(list);
    runtime::EndProgram(0);
  }
  if (list.count == countBefore) {
    RedrawRowsAt(list, list.current);
  } else {
    DrawWholeScreen(list);
  }
}

}  // namespace

void SinglePageList(BrowseList list) {
  namespace folded = keycode::folded;
  DrawWholeScreen(list);
  for (;;) {
    const int key = ReadListKey(list);
    switch (key) {
      case folded::Up: StepUp(list); break;
      case folded::Down:
      case ' ': StepDown(list); break;
      case folded::Home: RedrawRowsAt(list, 1); break;
      case folded::End: RedrawRowsAt(list, list.count); break;
      case folded::Ins:
      case keycode::Enter:
        ViewRecord(list.data, list.current);
        DrawWholeScreen(list);
        break;
      case folded::F1: BrowseHelp(list, HelpSlot); break;
      case keycode::Esc: list.data.Close(); return;
      default:
        if (!IsLetter(key)) break;
        JumpToLetter(list, key);
        break;
    }
  }
}

}  // namespace recview

// The browse list: its screen, its rows, the letter jump and the help window, the two list
// loops (one for a phone book that fits on one page, one that scrolls) and the record view.
// Records are read from the data file by number as they are drawn; none is kept.
#pragma once

#include <optional>
#include <string>

#include "common/phonefile.h"

namespace recview {

// Rows 10 to 24 hold the list, one record per row.
constexpr int ListTop = 10;
constexpr int ListBottom = 24;
constexpr int PageRows = ListBottom - ListTop + 1;

// What the list carries from key to key: the open data file, the record count taken when
// the list started, and the current record, always within 1..count.
struct BrowseList {
  phonefile::DataFile& data;
  phonefile::RecordNumber count;
  phonefile::RecordNumber current;
  std::optional<int> readAhead = std::nullopt;  // a key a letter jump read and left for the list
};

// Runs the list that fits the count, from the current record, until Esc. A list of one page
// leaves its screen standing and returns; after a longer one the program ends.
void BrowseFrom(BrowseList list);
// Every record on a page of its own; returns on Esc with the data file closed.
void SinglePageList(BrowseList list);
// More records than a page: scrolls by line and by page; returns on Esc with the screen
// cleared and the data file closed.
void PagedList(BrowseList list);
// The header and the page that holds the current record: the first page while the current
// record is on it, else the fifteen records that end with it.
void DrawPage(BrowseList& list);

// The whole record on a screen of its own, until a key.
void ViewRecord(phonefile::DataFile& data, phonefile::RecordNumber current);

// Rows 1 to 9 and 25: date, title bar with the record count, column titles, bottom bar.
void DrawBrowseHeader(const BrowseList& list);
// The current record's number in the title bar, the bottom bar, then the list colours.
void ShowCurrentNumber(const BrowseList& list);
// The 69 characters of a record's row: first name, last name, telephone, extension.
std::string ListRowText(const phonefile::PhoneRecord& record);
// Writes the row of the record buffer at the cursor in the cursor attribute.
void DrawListRow(const phonefile::PhoneRecord& record);

enum class RowLook { Normal, Highlight };
void SetListColours();
// Reads record k and writes its row over the first 69 columns of row y.
void WriteRow(BrowseList& list, phonefile::RecordNumber k, int y, RowLook look);
// Records first to last from row 10 down, each line cleared to its end in the list colours
// before its row: one positioning, then one pass through the file.
void WriteFullRows(BrowseList& list, phonefile::RecordNumber first, phonefile::RecordNumber last);
// Blanks the list area in the list colours.
void FillListArea();

// The next key for the list: one a letter jump read ahead, or the next key typed.
int ReadListKey(BrowseList& list);
bool IsLetter(int key);
// The first record whose last name begins with the letter, through the index; a letter no
// record has beeps and keeps the current record. Letters that came meanwhile (typed ahead,
// pasted) are taken with it and only the last one jumps. The list goes on with the phone
// book the lookup read, which another program may have replaced: the count may change.
void LetterJump(BrowseList& list, int letter);
// The key help over the list, kept in saved-screen slot `slot` and put back after a key.
void BrowseHelp(const BrowseList& list, int slot);
// Where the cursor waits in the title bar: at the current record's number.
void ParkCursor(const BrowseList& list);

}  // namespace recview

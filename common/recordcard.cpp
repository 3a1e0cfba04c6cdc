/*
 * Draws one phone record as a card: a window spanning columns 1 to 80 and rows top through top +
 * 15, the record number at its top right, fixed labels from a table, then the fields of the record
 * buffer. Both tables give rows as offsets below `top`, so the same layout works at any row.
 */
#include "common/recordcard.h"

#include <string>

#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/pccolours.h"

namespace recordcard {
namespace {

using pccolour::LightGrey;

struct Label {
  int row;  // below the card's top row
  int column;
  std::string_view text;
};

// Each label ends before its value's column, e.g. "Name ........." at column 3 is 14 characters
// wide and fills columns 3 to 16, and the name starts at 18.
constexpr Label Labels[] = {
    {2, 3, "Name ........."}, {4, 3, "Street ......."}, {6, 3, "City ........."}, {6, 43, " State  "},
    {6, 57, "  Zip Code  "},  {8, 3, "Telephone ...."}, {8, 43, " EXT. "},         {10, 3, "Company ......"},
};

struct Value {
  int row;
  int column;
  std::string text;
};

// Every value with its stored length: nothing is filled out or cut.
std::vector<Value> ValuesOf(const phonefile::PhoneRecord& record) {
  // The memo lines at rows 12 and 13 have no label and start at column 2, one column right of
  // where the window begins.
  return {
      {2, 18, record.FirstName.Text() + " " + record.LastName.Text()},
      {4, 18, record.Street.Text()},
      {6, 18, record.City.Text()},
      {6, 52, record.State.Text()},
      {6, 69, record.ZipCode.Text()},
      {8, 18, record.Telephone.Text()},
      {8, 52, record.Extension.Text()},
      {10, 18, record.Company.Text()},
      {12, 2, record.Memo1.Text()},
      {13, 2, record.Memo2.Text()},
  };
}

}  // namespace

void ShowRecordCard(phonefile::RecordNumber number, int top, int style, int bg, int valueColour, int labelColour) {
  windows::OpenWindow(1, top, 80, top + 15, valueColour, bg, style);
  console::TextColor(labelColour);
  console::TextBackground(bg);
  console::GotoXY(60, top + 1);
  console::Write("Record  ");
  console::TextBackground(LightGrey);
  // "Record  " fills columns 60 to 67, so the bracket written from 67 replaces its second blank;
  // record 7 shows as "[ 7 ]" on light grey.
  console::GotoXY(67, top + 1);
  console::Write("[ " + std::to_string(number) + " ]");
  for (const Label& label : Labels) scrutil::ShowText(label.column, top + label.row, labelColour, bg, label.text);
  // Values are drawn after the labels, so a value long enough to reach a later label's column on
  // its row overwrites that label.
  for (const Value& value : ValuesOf(phonefile::RecordBuffer())) {
    scrutil::ShowText(value.column, top + value.row, valueColour, bg, value.text);
  }
}

}  // namespace recordcard

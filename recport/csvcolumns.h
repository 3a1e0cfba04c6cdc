// The columns of a CSV file as common exporters name them (Thunderbird, Google Contacts in
// its current and legacy layouts, Outlook, generic and snake_case names, and the phone
// book's own labels), and a row's values as a contact.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recport/contact.h"

namespace recport::csv {

// What one column holds for the phone book.
enum class Part {
  Ignored, FirstName, LastName, FullName, Company, Street, Street2, PoBox, City, State, ZipCode,
  Telephone, TelephoneType, Extension, Memo1, Memo2, Notes
};

struct Column {
  Part part = Part::Ignored;
  int group = 0;  // the address (Home, Business, Address 1...) or Google's phone number it belongs to
  int rank = 0;   // of a telephone: 0 primary, 1 mobile, 2 business, 3 home, 4 other
};

// The key a column is known by: letters and digits in capitals ("Zip Code", "zip_code" and
// "ZIPCODE" are one column).
std::string ColumnKey(std::string_view name);

// What each column of the header holds.
std::vector<Column> ColumnsOf(const std::vector<std::string>& header);

// The names the reader knows, for the message on a file with no usable column.
std::string KnownColumnExamples();

// A row's values as a contact. Among several telephones: the lowest rank that has a
// number, then the first column; a fax or pager never. Of several addresses the first that
// holds anything. A Google value "a ::: b" counts as "a".
Contact ContactOf(const std::vector<Column>& columns, std::vector<std::string>& values);

}  // namespace recport::csv

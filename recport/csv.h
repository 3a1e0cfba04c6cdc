// CSV (RFC 4180): a header row that names the columns, then one row per record.
#pragma once

#include <string>
#include <string_view>

#include "recport/contact.h"

namespace recport::csv {

// The rows of a file (UTF-8, CR LF or LF). The header names the columns by their field's
// label (First Name, Zip Code, Memo 1 ...; case, blanks, "-" and "_" do not matter), in any
// order; a missing column leaves its field empty. A quoted value may hold commas, quotes
// and line breaks. A column that no field has, a row whose values do not match the header
// and a quote out of place are errors with their line.
ReadResult ReadRows(std::string_view bytes);

// The header row, then one row per contact; quoted where needed, lines ended by CR LF.
void AppendHeader(std::string& out);
void AppendRow(const Contact& contact, std::string& out);

}  // namespace recport::csv

// CSV (RFC 4180): a header row that names the columns, then one row per record.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "recport/contact.h"

namespace recport::csv {

// The rows of a file (UTF-8, CR LF or LF). The header names the columns as common exporters
// do (csvcolumns.h), in any order; the delimiter is the comma, semicolon or tab the header
// uses most. A column the phone book cannot hold is left out and named once in a notice; a
// header with no usable column is an error. A quoted value may hold delimiters, quotes and
// line breaks. A row whose values do not match the header (one more empty value is
// accepted) and a quote out of place are errors with their line.
ReadResult ReadRows(std::string_view bytes);

// The same, fed line by line: each contact goes out as its row ends. Feed and Finish throw
// InputFault at the first fault.
class RowStream {
 public:
  explicit RowStream(ReaderOutput output);
  ~RowStream();
  RowStream(const RowStream&) = delete;
  RowStream& operator=(const RowStream&) = delete;

  void Feed(int number, std::string_view text);
  void Finish();

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// The header row, then one row per contact; quoted where needed, lines ended by CR LF.
void AppendHeader(std::string& out);
void AppendRow(const Contact& contact, std::string& out);

}  // namespace recport::csv

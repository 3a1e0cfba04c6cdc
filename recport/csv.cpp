#include "recport/csv.h"

#include <csv.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "recport/charset.h"
#include "recport/csvcolumns.h"
#include "recport/textinput.h"
#include "recport/textlines.h"

namespace recport::csv {
namespace {

struct Row {
  int line = 0;  // where the row begins
  std::vector<std::string> values;
};


// The delimiter the header line uses most outside quotes: comma, semicolon or tab.
unsigned char DelimiterOf(std::string_view header) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char ch : header) {
    quoted ^= ch == '"';
    if (quoted) continue;
    commas += ch == ',';
    semicolons += ch == ';';
    tabs += ch == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

std::string LeftOutList(const std::vector<std::string>& header, const std::vector<Column>& columns) {
  std::string list;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].part != Part::Ignored || header[i].empty()) continue;
    list += (list.empty() ? "" : ", ") + Excerpt(header[i]);
  }
  return list;
}

}  // namespace

// libcsv in strict mode: a quote inside an unquoted value, or anything but a delimiter or
// the line end after a closing quote, is an error. Blanks belong to the value, as RFC 4180
// says.
class RowStream::Reader {
 public:
  explicit Reader(ReaderOutput output) : output_(std::move(output)) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) Fail(1, "the CSV reader cannot start");
    csv_set_space_func(&parser_, [](unsigned char) { return 0; });
  }
  ~Reader() { csv_free(&parser_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Lines are fed one by one, so that each row knows the line it begins on.
  void Feed(int number, std::string_view line) {
    if (charset::InvalidUtf8At(line)) Fail(number, textinput::NotUtf8(line));
    if (number == 1) csv_set_delim(&parser_, DelimiterOf(line));
    lineFed_ = number;
    if (current_.line == 0 && !line.empty()) current_.line = number;
    if (!Parse(line) || !Parse("\n")) {
      if (csv_error(&parser_) != CSV_EPARSE) Fail(number, csv_strerror(csv_error(&parser_)));
      Fail(number,
           "a quote out of place: a value that holds quotes, delimiters or line breaks is quoted whole, "
           "its quotes doubled");
    }
    if (failure_) throw *failure_;
  }

  void Finish() {
    if (csv_fini(&parser_, OnValue, OnRowEnd, this) != 0 || csv_error(&parser_) != CSV_SUCCESS) {
      Fail(current_.line, "a quoted value that begins in this row is never closed");
    }
    if (failure_) throw *failure_;
    if (!columns_) Fail(1, "the file is empty; its first row names the columns, such as " + KnownColumnExamples());
  }

 private:
  bool Parse(std::string_view bytes) {
    return csv_parse(&parser_, bytes.data(), bytes.size(), OnValue, OnRowEnd, this) == bytes.size();
  }

  static void OnValue(void* bytes, std::size_t size, void* self) {
    Reader& reader = *static_cast<Reader*>(self);
    if (reader.current_.line == 0) reader.current_.line = reader.lineFed_;  // after a lone CR
    reader.current_.values.emplace_back(static_cast<const char*>(bytes), size);
  }

  // libcsv calls back from C: a fault is kept here and thrown once it has returned.
  static void OnRowEnd(int, void* self) {
    Reader& reader = *static_cast<Reader*>(self);
    Row row = std::exchange(reader.current_, {});
    if (reader.failure_) return;
    try {
      reader.TakeRow(row);
    } catch (const InputFault& fault) {
      reader.failure_ = fault;
    }
  }

  void TakeRow(Row& row) {
    if (!columns_) return TakeHeader(row);
    if (row.values.size() == columns_->size() + 1 && row.values.back().empty()) row.values.pop_back();
    if (row.values.size() != columns_->size()) {
      Fail(row.line, std::to_string(row.values.size()) + " values, but the header names " +
                         std::to_string(columns_->size()) + " columns");
    }
    Contact contact = ContactOf(*columns_, row.values);
    contact.line = row.line;
    output_.contact(std::move(contact));
  }

  void TakeHeader(const Row& header) {
    columns_ = ColumnsOf(header.values);
    const std::string leftOut = LeftOutList(header.values, *columns_);
    if (std::all_of(columns_->begin(), columns_->end(), [](const Column& column) { return column.part == Part::Ignored; })) {
      Fail(header.line, "no column of the header (" + leftOut + ") is one the phone book can hold; it knows names such as " +
                            KnownColumnExamples());
    }
    if (!leftOut.empty() && output_.notice) {
      output_.notice({header.line, "columns the phone book has no field for were left out: " + leftOut});
    }
  }

  ReaderOutput output_;
  csv_parser parser_{};
  int lineFed_ = 0;
  Row current_;
  std::optional<std::vector<Column>> columns_;
  std::optional<InputFault> failure_;
};

RowStream::RowStream(ReaderOutput output) : reader_(std::make_unique<Reader>(std::move(output))) {}
RowStream::~RowStream() = default;
void RowStream::Feed(int number, std::string_view text) { reader_->Feed(number, text); }
void RowStream::Finish() { reader_->Finish(); }

namespace {

// Quoted when it holds a comma, a quote or a line break, or begins or ends with a blank,
// which some readers would drop.
void AppendValue(std::string_view value, std::string& out) {
  const bool quoted = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quoted) {
    out.append(value);
    return;
  }
  out += '"';
  for (char ch : value) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

}  // namespace

ReadResult ReadRows(std::string_view bytes) { return textinput::ReadWhole<RowStream>(bytes); }

void AppendHeader(std::string& out) {
  for (const FieldInfo& info : Fields()) {
    if (info.field != Field::FirstName) out += ',';
    AppendValue(info.label, out);
  }
  out += "\r\n";
}

void AppendRow(const Contact& contact, std::string& out) {
  for (const FieldInfo& info : Fields()) {
    if (info.field != Field::FirstName) out += ',';
    AppendValue(contact[info.field], out);
  }
  out += "\r\n";
}

}  // namespace recport::csv

#include "recport/csv.h"

#include <csv.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "recport/charset.h"
#include "recport/textlines.h"

namespace recport::csv {
namespace {

struct Row {
  int line = 0;  // where the row begins
  std::vector<std::string> values;
};

struct Malformed {
  InputError error;
};

[[noreturn]] void Fail(int line, std::string message) { throw Malformed{{line, std::move(message)}}; }

// libcsv in strict mode: a quote inside an unquoted value, or anything but a comma or the
// line end after a closing quote, is an error. Blanks belong to the value, as RFC 4180 says.
class Parser {
 public:
  Parser() {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) Fail(1, "the CSV reader cannot start");
    csv_set_space_func(&parser_, [](unsigned char) { return 0; });
  }
  ~Parser() { csv_free(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Lines are fed one by one, so that each row knows the line it begins on.
  std::vector<Row> Rows(std::string_view bytes) {
    ForEachLine(bytes, [this](int number, std::string_view text) { Feed(number, text); });
    if (csv_fini(&parser_, OnValue, OnRowEnd, this) != 0 || csv_error(&parser_) != CSV_SUCCESS) {
      Fail(current_.line, "a quoted value that begins in this row is never closed");
    }
    return std::move(rows_);
  }

 private:
  void Feed(int number, std::string_view line) {
    if (charset::InvalidUtf8At(line)) Fail(number, "the text is not UTF-8");
    lineFed_ = number;
    if (current_.line == 0 && !line.empty()) current_.line = number;
    if (!Parse(line) || !Parse("\n")) {
      if (csv_error(&parser_) != CSV_EPARSE) Fail(number, csv_strerror(csv_error(&parser_)));
      Fail(number,
           "a quote out of place: a value that holds quotes, commas or line breaks is quoted whole, "
           "its quotes doubled");
    }
  }

  bool Parse(std::string_view bytes) {
    return csv_parse(&parser_, bytes.data(), bytes.size(), OnValue, OnRowEnd, this) == bytes.size();
  }

  static void OnValue(void* bytes, std::size_t size, void* self) {
    Parser& parser = *static_cast<Parser*>(self);
    if (parser.current_.line == 0) parser.current_.line = parser.lineFed_;  // after a lone CR
    parser.current_.values.emplace_back(static_cast<const char*>(bytes), size);
  }

  static void OnRowEnd(int, void* self) {
    Parser& parser = *static_cast<Parser*>(self);
    parser.rows_.push_back(std::move(parser.current_));
    parser.current_ = {};
  }

  csv_parser parser_{};
  int lineFed_ = 0;
  Row current_;
  std::vector<Row> rows_;
};

// "Zip Code", "zipcode" and "ZIP_CODE" name the same column.
std::string ColumnKey(std::string_view name) {
  std::string key;
  for (char ch : UpperAscii(name)) {
    if (ch != ' ' && ch != '-' && ch != '_') key += ch;
  }
  return key;
}

std::string ColumnList() {
  std::string list;
  for (const FieldInfo& info : Fields()) list += (list.empty() ? "" : ", ") + std::string(info.label);
  return list;
}

std::optional<Field> FieldNamed(std::string_view name) {
  const std::string key = ColumnKey(name);
  for (const FieldInfo& info : Fields()) {
    if (ColumnKey(info.label) == key) return info.field;
  }
  return std::nullopt;
}

std::vector<Field> ColumnsOf(const Row& header) {
  std::vector<Field> columns;
  for (const std::string& name : header.values) {
    const std::size_t column = columns.size() + 1;
    const std::optional<Field> field = FieldNamed(name);
    if (!field) {
      Fail(header.line, "column " + std::to_string(column) + ", \"" + Excerpt(name) + "\", is no phone book field; the columns are " +
                            ColumnList());
    }
    const auto same = std::find(columns.begin(), columns.end(), *field);
    if (same != columns.end()) {
      Fail(header.line, "columns " + std::to_string(same - columns.begin() + 1) + " and " + std::to_string(column) +
                            " both name " + std::string(InfoOf(*field).label));
    }
    columns.push_back(*field);
  }
  return columns;
}

Contact ContactOf(Row& row, const std::vector<Field>& columns) {
  if (row.values.size() != columns.size()) {
    Fail(row.line, std::to_string(row.values.size()) + " values, but the header names " +
                       std::to_string(columns.size()) + " columns");
  }
  Contact contact;
  contact.line = row.line;
  for (std::size_t i = 0; i < columns.size(); ++i) contact[columns[i]] = std::move(row.values[i]);
  return contact;
}

std::vector<Contact> ReadAllRows(std::string_view bytes) {
  std::vector<Row> rows = Parser().Rows(bytes);
  if (rows.empty()) Fail(1, "the file is empty; its first row names the columns: " + ColumnList());
  const std::vector<Field> columns = ColumnsOf(rows.front());
  std::vector<Contact> contacts;
  contacts.reserve(rows.size() - 1);
  for (auto row = rows.begin() + 1; row != rows.end(); ++row) contacts.push_back(ContactOf(*row, columns));
  return contacts;
}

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

ReadResult ReadRows(std::string_view bytes) {
  try {
    return {ReadAllRows(bytes), std::nullopt};
  } catch (const Malformed& malformed) {
    return {{}, malformed.error};
  }
}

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

/*
 * Test helpers that write and read the phone book's data and index files. Records go to the data
 * file as their raw PhoneRecord bytes, one after another, and are read back in steps of the same
 * size, so writing and reading depend on one in-memory layout. Index lines come from
 * indexfile::IndexLine, are numbered from 1 in list order and end in CR LF. WritePhoneBook writes
 * both files at once, and IndexFor builds the lines that IndexLines should then read back.
 */
#include "tests/records.h"

#include <fstream>

#include "common/indexfile.h"
#include "tests/support.h"

namespace records {

// Only the two names are set; every other field keeps the zero value that the empty braces give
// it.
phonefile::PhoneRecord Make(std::string_view lastName, std::string_view firstName) {
  phonefile::PhoneRecord record{};
  record.LastName.Assign(lastName);
  record.FirstName.Assign(firstName);
  return record;
}

void WriteDataFile(const std::vector<phonefile::PhoneRecord>& all) {
  std::string bytes;
  // There is no header and no separator, so the file's length is the number of records times
  // sizeof(PhoneRecord).
  for (const auto& record : all) bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  support::WriteFile(std::string(phonefile::DataFileName), bytes);
}

void WritePhoneBook(const std::vector<std::string>& lastNames) {
  std::vector<phonefile::PhoneRecord> all;
  std::string index;
  for (const std::string& name : lastNames) {
    // Record numbers start at 1: after push_back, all.size() is the new record's position, so the
    // first name gets 1.
    all.push_back(Make(name));
    index += indexfile::IndexLine(static_cast<phonefile::RecordNumber>(all.size()), name) + "\r\n";
  }
  WriteDataFile(all);
  support::WriteFile(std::string(phonefile::IndexFileName), index);
}

std::vector<std::string> LastNamesInDataFile() {
  const std::string bytes = support::ReadFile(std::string(phonefile::DataFileName));
  std::vector<std::string> names;
  // The loop stops once less than a whole record remains, so trailing bytes shorter than a record
  // are ignored rather than read.
  for (std::size_t at = 0; at + sizeof(phonefile::PhoneRecord) <= bytes.size(); at += sizeof(phonefile::PhoneRecord)) {
    phonefile::PhoneRecord record;
    bytes.copy(reinterpret_cast<char*>(&record), sizeof record, at);
    names.push_back(record.LastName.Text());
  }
  return names;
}

std::vector<std::string> IndexLines() {
  const std::string bytes = support::ReadFile(std::string(phonefile::IndexFileName));
  std::vector<std::string> lines;
  // A last line with no CR LF is kept, with "<no line end>" appended, so a comparison shows the
  // missing ending instead of silently passing.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> IndexFor(const std::vector<std::string>& lastNames) {
  std::vector<std::string> lines;
  for (const std::string& name : lastNames) {
    // Numbers by position from 1, as WritePhoneBook does, so IndexFor(names) should equal
    // IndexLines() after WritePhoneBook(names).
    lines.push_back(indexfile::IndexLine(static_cast<phonefile::RecordNumber>(lines.size() + 1), name));
  }
  return lines;
}

}  // namespace records

/*
 * Builds phone books in the test's current directory from records made in memory, and reads back
 * what a program left there. Records are written as their raw bytes one after another, and the
 * index as CR LF lines numbered from 1 in record order. Reading splits the data file back into
 * whole records and the index into lines. The expectations compare the index against a rebuild
 * from the data file and against lines spelt out by IndexFor, so everything depends on the current
 * directory, which ScreenTest sets to its scratch directory.
 */
#include "tests/support/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/indexfile.h"
#include "tests/support/screentest.h"

namespace records {

phonefile::PhoneRecord Make(std::string_view lastName, std::string_view firstName) {
  phonefile::PhoneRecord record{};
  record.LastName.Assign(lastName);
  record.FirstName.Assign(firstName);
  return record;
}

std::string Bytes(const std::vector<phonefile::PhoneRecord>& all) {
  std::string bytes;
  // Each record goes in as its in-memory bytes, sizeof record apiece, with no separator between
  // records.
  for (const auto& record : all) bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  return bytes;
}

void WriteDataFile(const std::vector<phonefile::PhoneRecord>& all) {
  support::WriteFile(std::string(phonefile::DataFileName), Bytes(all));
}

void WriteBook(const std::vector<phonefile::PhoneRecord>& all) {
  WriteDataFile(all);
  std::string index;
  phonefile::RecordNumber k = 0;
  // Numbers follow the given order, not a sorted one: the k-th record in the list gets number k,
  // counted from 1.
  for (const auto& record : all) index += indexfile::IndexLine(++k, record.LastName.View()) + "\r\n";
  support::WriteFile(std::string(phonefile::IndexFileName), index);
}

void WritePhoneBook(const std::vector<std::string>& lastNames) {
  std::vector<phonefile::PhoneRecord> all;
  for (const std::string& name : lastNames) all.push_back(Make(name));
  WriteBook(all);
}

std::vector<phonefile::PhoneRecord> DataFileRecords() {
  const std::string bytes = support::ReadFile(std::string(phonefile::DataFileName));
  // Integer division drops a trailing partial record: with 100-byte records, a 250-byte file gives
  // two records.
  std::vector<phonefile::PhoneRecord> all(bytes.size() / sizeof(phonefile::PhoneRecord));
  bytes.copy(reinterpret_cast<char*>(all.data()), all.size() * sizeof(phonefile::PhoneRecord));
  return all;
}

std::vector<std::string> LastNamesInDataFile() {
  std::vector<std::string> names;
  for (const auto& record : DataFileRecords()) names.push_back(record.LastName.Text());
  return names;
}

std::vector<std::string> IndexLines() { return TextLines(support::ReadFile(std::string(phonefile::IndexFileName))); }

// Only CR LF ends a line, so a lone LF stays inside its line. For "a\r\nb" the result is "a" and
// "b<no line end>"; an empty input gives no lines, and a final CR LF adds no empty line.
std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines;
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

// The number is the count so far plus one and is not padded, so the tenth line reads "!10
// !name"; {"Smith", "Jones"} gives "!1   !Smith" and "!2   !Jones".
std::vector<std::string> IndexFor(const std::vector<std::string>& lastNames) {
  std::vector<std::string> lines;
  for (const std::string& name : lastNames) {
    // Spelt out here, not built by the program's own line builder: the format is the file
    // users keep.
    lines.push_back("!" + std::to_string(lines.size() + 1) + "   !" + name);
  }
  return lines;
}

std::vector<phonefile::PhoneRecord> AwkwardLastNames() {
  phonefile::PhoneRecord overlong = Make("Overlong length byt");
  overlong.LastName.length = 0xFF;
  overlong.LastName.chars.back() = '\x82';  // shown up to the field's end
  // The two "Smith" records and the two empty names lie apart in this list, so after a stable sort
  // their order still follows the list.
  return {Make("M\x81ller", "u umlaut"),
          Make("Smith", "First"),
          Make("smith"),
          Make(""),
          Make("Abcdefghijklmnopqrst", "longest"),
          Make("Muller"),
          Make("SMITH"),
          Make("Smith", "Second"),
          Make("M\x9Aller", "U umlaut"),
          Make("\x8E\x84"),
          Make("Abcdefghijklmnxyz", "alike in 14"),
          Make("Line\r\nEnd", "damaged"),
          overlong,
          Make("", "second empty"),
          Make("\xE1\xFF\x01")};
}

std::vector<phonefile::PhoneRecord> SortedByLastName(std::vector<phonefile::PhoneRecord> all) {
  std::stable_sort(all.begin(), all.end(), [](const phonefile::PhoneRecord& a, const phonefile::PhoneRecord& b) {
    // Prefixing "0" and cutting to 15 keeps only the first 14 characters of a name.
    // "Abcdefghijklmnopqrst" and "Abcdefghijklmnxyz" both key as "0Abcdefghijklmn", so stable_sort
    // leaves them in input order. std::string compares char as unsigned codes.
    return ("0" + a.LastName.Text()).substr(0, 15) < ("0" + b.LastName.Text()).substr(0, 15);
  });
  return all;
}

void ExpectIndexAsRebuilt() {
  const std::string written = support::ReadFile(std::string(phonefile::IndexFileName));
  // A failed rebuild ends this helper, not the test; the file read just before is what the program
  // left.
  ASSERT_TRUE(indexfile::RebuildIndex());
  EXPECT_EQ(written, support::ReadFile(std::string(phonefile::IndexFileName)));
}

void ExpectLookupsFind(const std::vector<std::string>& lastNames) {
  const std::vector<std::string> inFile = LastNamesInDataFile();
  for (const std::string& name : lastNames) {
    const auto at = std::find(inFile.begin(), inFile.end(), name);
    const phonefile::RecordNumber expected =
        at == inFile.end() ? indexfile::NoMatch : static_cast<phonefile::RecordNumber>(at - inFile.begin() + 1);
    EXPECT_EQ(indexfile::FindRecord(name), expected) << name;
  }
  // The index must list the data file's names in file order, numbered 1 to n.
  EXPECT_EQ(IndexLines(), IndexFor(inFile));
}

}  // namespace records

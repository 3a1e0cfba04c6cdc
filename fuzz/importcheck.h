// The importer on a file of any bytes, into a small phone book of its own: either the
// import gets through, keeping every record and leaving an index in step with the data
// file, or the phone book is left exactly as it was. A dry run never changes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/indexfile.h"
#include "common/phonefile.h"
#include "fuzz/support.h"
#include "recport/book.h"
#include "recport/recport.h"

namespace importcheck {

inline std::string SmallBook() {
  std::string bytes;
  for (const char* name : {"Adams", "Brown", "Clark"}) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.LastName.Assign(name);
    record.FirstName.Assign("Ann");
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

inline std::string IndexOf(const std::string& data) {
  std::string index;
  for (std::size_t at = 0; at + phonefile::RecordSize <= data.size(); at += phonefile::RecordSize) {
    phonefile::PhoneRecord record;
    std::copy_n(data.data() + at, phonefile::RecordSize, reinterpret_cast<char*>(&record));
    index += indexfile::IndexLine(static_cast<phonefile::RecordNumber>(at / phonefile::RecordSize + 1), record.LastName.View());
    index += "\r\n";
  }
  return index;
}

inline std::vector<std::string> Records(const std::string& data) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + phonefile::RecordSize <= data.size(); at += phonefile::RecordSize) {
    records.push_back(data.substr(at, phonefile::RecordSize));
  }
  std::sort(records.begin(), records.end());
  return records;
}

// The first byte says whether it is a dry run; the rest is the file imported.
inline void ImportAndCheck(const std::uint8_t* data, std::size_t size, const std::string& formatOption,
                           const std::string& fileName) {
  if (size == 0) return;
  const bool dryRun = data[0] & 1;
  fuzzsupport::EnterEmptyScratchDirectory();
  static const std::string book = SmallBook();
  static const std::string index = IndexOf(book);
  const std::string dataName(phonefile::DataFileName), indexName(phonefile::IndexFileName);
  fuzzsupport::WriteFile(dataName, book);
  fuzzsupport::WriteFile(indexName, index);
  fuzzsupport::WriteFile(fileName, fuzzsupport::BytesOf(data + 1, size - 1));

  std::vector<std::string> arguments = {"import", formatOption, fileName};
  if (dryRun) arguments.emplace_back("--dry-run");
  const int exitCode = fuzzsupport::RunWithoutComplaints([&] { return recport::Run(arguments); });

  const std::string dataAfter = fuzzsupport::ReadFile(dataName);
  fuzzsupport::Require(!fuzzsupport::Exists(std::string(recport::book::CopyName)) && !fuzzsupport::Exists(std::string(phonefile::TempFileName)),
                       "no scratch file is left behind");
  if (exitCode != 0 || dryRun) {
    fuzzsupport::Require(dataAfter == book && fuzzsupport::ReadFile(indexName) == index,
                         "a failed import or a dry run leaves the phone book as it was");
    return;
  }
  fuzzsupport::Require(dataAfter.size() % phonefile::RecordSize == 0, "the data file holds whole records");
  const std::vector<std::string> before = Records(book), after = Records(dataAfter);
  fuzzsupport::Require(std::includes(after.begin(), after.end(), before.begin(), before.end()),
                       "an import keeps every record");
  fuzzsupport::Require(fuzzsupport::ReadFile(indexName) == IndexOf(dataAfter), "the index agrees with the data file");
}

}  // namespace importcheck

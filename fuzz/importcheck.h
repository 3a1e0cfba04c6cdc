// The importer on a file of any bytes, into a small phone book of its own: either the
// import gets through, keeping every record and leaving an index in step with the data
// file, or the phone book is left exactly as it was. A dry run never changes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/phonefile.h"
#include "fuzz/support.h"
#include "recport/book.h"
#include "recport/recport.h"

namespace importcheck {

// The first byte says whether it is a dry run; the rest is the file imported.
inline void ImportAndCheck(const std::uint8_t* data, std::size_t size, const std::string& formatOption,
                           const std::string& fileName) {
  if (size == 0) return;
  const bool dryRun = data[0] & 1;
  fuzzsupport::EnterEmptyScratchDirectory();
  static const std::string book = fuzzsupport::BookOf({"Adams", "Brown", "Clark"});
  static const std::string index = fuzzsupport::IndexFor(book);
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
  const std::vector<std::string> before = fuzzsupport::RecordsAsSet(book), after = fuzzsupport::RecordsAsSet(dataAfter);
  fuzzsupport::Require(std::includes(after.begin(), after.end(), before.begin(), before.end()),
                       "an import keeps every record");
  fuzzsupport::Require(fuzzsupport::ReadFile(indexName) == fuzzsupport::IndexFor(dataAfter), "the index agrees with the data file");
}

}  // namespace importcheck

#include "common/indexfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "common/namelookup.h"
#include "platform/dosfile.h"
#include "platform/fileidentity.h"
#include "platform/runtime.h"

namespace indexfile {
namespace {

std::string ChangedName() { return std::string(phonefile::DataFileName) + " (changed by another program)"; }

}  // namespace

// Only a damaged record holds a CR or LF in its last name, which the line could not hold:
// each becomes a blank, so the line stays one line and a rebuilt index agrees with its data
// file.
void BuildIndexLine(std::string& line, phonefile::RecordNumber k, std::string_view lastName) {
  std::array<char, 16> digits{};
  const char* digitsEnd = std::to_chars(digits.data(), digits.data() + digits.size(), k).ptr;
  line.assign("!").append(std::string_view(digits.data(), static_cast<std::size_t>(digitsEnd - digits.data())));
  line.append("   !");
  const std::size_t nameStart = line.size();
  line.append(lastName);
  std::replace_if(line.begin() + static_cast<std::ptrdiff_t>(nameStart), line.end(),
                  [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
}

std::string IndexLine(phonefile::RecordNumber k, std::string_view lastName) {
  std::string line;
  BuildIndexLine(line, k, lastName);
  return line;
}

std::optional<phonefile::RecordNumber> FindRecord(std::string_view text) {
  const namelookup::Answer answer = namelookup::Find(text);
  if (answer.filesMissing) return std::nullopt;
  return answer.found;
}

// The data file's identity before it is opened equals that of the book the answer came
// from only when both are the same file: otherwise another program replaced the book
// between the two, and the lookup is made again.
std::optional<phonefile::RecordNumber> FindRecordIn(phonefile::DataFile& data, std::string_view text) {
  for (;;) {
    const auto opened = fileidentity::Of(phonefile::DataFileName);
    if (!data.Open()) return std::nullopt;
    const namelookup::Answer answer = namelookup::Find(text);
    if (answer.filesMissing) return std::nullopt;
    if (answer.book && answer.book == opened) return answer.found;
  }
}

bool RebuildIndex() {
  phonefile::LastNames names;
  if (!names.Open()) return false;
  RebuildIndex(names);
  return true;
}

NewIndex::NewIndex() {
  file_.CreateScratch(filereplace::PermissionsOf(phonefile::IndexFileName));
  file_.WriteBackAsWritten();
}

void NewIndex::Add(std::string_view lastName) {
  BuildIndexLine(line_, ++count_, lastName);
  file_.WriteLine(line_);
}

void NewIndex::Commit() {
  file_.Commit();
  file_.Close();
}

void PutNewIndexInPlace() { dosfile::RenameOrFail(IndexScratchName, phonefile::IndexFileName); }

void RebuildIndex(const phonefile::LastNames& names) {
  NewIndex index;
  for (phonefile::RecordNumber k = 1; k <= names.Count(); ++k) index.Add(names.Of(k));
  index.Commit();
  // An index made from a data file that another program cut short meanwhile is not one.
  if (names.Changed()) runtime::RunTimeError(runtime::ReadFailed, "Read", ChangedName());
  PutNewIndexInPlace();
}

}  // namespace indexfile

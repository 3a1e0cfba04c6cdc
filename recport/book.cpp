#include "recport/book.h"

#include <algorithm>
#include <cstring>

#include "common/indexfile.h"
#include "common/sorttable.h"
#include "platform/runtime.h"

namespace recport::book {
namespace {

using phonefile::PhoneRecord;

constexpr std::size_t ChunkRecords = 1024;  // copied in one write, about 300 KB

void CopyRecords(const Records& book, phonefile::DataFile& copy) {
  std::vector<PhoneRecord> chunk(ChunkRecords);
  for (std::size_t first = 0; first < book.Count(); first += ChunkRecords) {
    const std::size_t count = std::min(ChunkRecords, book.Count() - first);
    for (std::size_t k = 0; k < count; ++k) chunk[k] = book.At(first + k);
    copy.WriteRecords(chunk.data(), count);
  }
}

}  // namespace

// The directory it came from may be gone: then there is none to go back to, and nothing
// depends on it.
InDirectory::InDirectory(const std::filesystem::path& directory) {
  std::error_code gone;
  previous_ = std::filesystem::current_path(gone);
  std::filesystem::current_path(directory, error_);
}

InDirectory::~InDirectory() {
  std::error_code gone;
  if (Entered() && !previous_.empty()) std::filesystem::current_path(previous_, gone);
}

PhoneRecord Records::At(std::size_t k) const {
  PhoneRecord record;
  std::memcpy(&record, file_.Bytes().data() + k * phonefile::RecordSize, sizeof record);
  return record;
}

ImportCopy::ImportCopy(const Records* book) {
  copy_.CreateScratch(phonefile::BookPermissions());
  if (book != nullptr) CopyRecords(*book, copy_);
  if (book != nullptr && book->Changed()) {
    runtime::RunTimeError(runtime::ReadFailed, "Read",
                          std::string(phonefile::DataFileName) + " (changed by another program)");
  }
  waiting_.reserve(ChunkRecords);
}

void ImportCopy::Add(const PhoneRecord& record) {
  waiting_.push_back(record);
  if (waiting_.size() == ChunkRecords) Flush();
}

void ImportCopy::Flush() {
  copy_.WriteRecords(waiting_.data(), waiting_.size());
  waiting_.clear();
}

// The copy need not survive a crash: only the sorted file replaces the data file, and only
// once it is durable.
void ImportCopy::WriteSorted() {
  Flush();
  copy_.Close();
  sorttable::SortTable table = sorttable::ReadKeys(sorttable::LastNameKey, CopyName);
  sorttable::ExchangeSort(table);
  sorttable::WriteInTableOrder(table, phonefile::TempFileName, sorttable::Durability::Synced, CopyName);
  dosfile::EraseIfPresent(CopyName);
}

bool ReplaceDataFile() { return dosfile::Rename(phonefile::TempFileName, phonefile::DataFileName); }

void RebuildIndex() {
  phonefile::LastNames names;
  if (!names.Open()) runtime::RunTimeError(runtime::FileNotFound, "Open", phonefile::DataFileName);
  indexfile::RebuildIndex(names);
}

void RemoveScratchFiles() {
  dosfile::EraseIfPresent(CopyName);
  dosfile::EraseIfPresent(phonefile::TempFileName);
  dosfile::EraseIfPresent(indexfile::IndexScratchName);
}

}  // namespace recport::book

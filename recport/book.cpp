#include "recport/book.h"

#include <algorithm>

#include "common/indexfile.h"
#include "common/sorttable.h"

namespace recport::book {
namespace {

using phonefile::PhoneRecord;

constexpr std::size_t ChunkRecords = 1024;  // written in one step, about 300 KB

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

const PhoneRecord& Records::At(std::size_t k) const {
  return *reinterpret_cast<const PhoneRecord*>(file_.Bytes().data() + k * phonefile::RecordSize);
}

ImportCopy::ImportCopy(const Records* book) : withBook_(book != nullptr) {
  copy_.CreateScratch(phonefile::BookPermissions());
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

// The added records need not survive a crash: only the sorted file replaces the data file,
// and only once it is durable. The data file's records are read where they lie, not copied
// first, and the index is written from the sorted records as they go out.
void ImportCopy::WriteSorted() {
  Flush();
  copy_.Close();
  const sorttable::Sources sources =
      withBook_ ? sorttable::Sources{phonefile::DataFileName, CopyName} : sorttable::Sources{CopyName};
  indexfile::NewIndex index;
  sorttable::WriteSorted(sources, sorttable::LastNameKey, phonefile::TempFileName, sorttable::Durability::Synced,
                         &index);
  index.Commit();
  dosfile::EraseIfPresent(CopyName);
}

bool ReplaceDataFile() { return dosfile::Rename(phonefile::TempFileName, phonefile::DataFileName); }

void ReplaceIndex() { indexfile::PutNewIndexInPlace(); }

void RemoveScratchFiles() {
  dosfile::EraseIfPresent(CopyName);
  dosfile::EraseIfPresent(phonefile::TempFileName);
  dosfile::EraseIfPresent(indexfile::IndexScratchName);
}

}  // namespace recport::book

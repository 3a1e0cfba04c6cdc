// The phone book in the current directory as recport reads and changes it: the data file
// read in place, and an import that ends in the record editor's own re-sort, with the index
// written beside it. Each step writes beside the phone book, so a stop at any moment leaves it as it
// was or with the whole import.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/phonefile.h"
#include "platform/dosfile.h"
#include "platform/fileview.h"

namespace recport::book {

// The phone book's directory made current for the life of the object, and the one before
// made current again at its end.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& directory);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

  // False when the directory could not be entered, with the reason in Error.
  bool Entered() const { return !error_; }
  std::string Error() const { return error_.message(); }

 private:
  std::filesystem::path previous_;
  std::error_code error_;
};

// The added records, before they are sorted in.
inline constexpr std::string_view CopyName = "IMPORT.$$$";

// The data file as it lies on disk, read without changing it.
class Records {
 public:
  // False when it cannot be opened, with the operating system's error code in LastError
  // (ENOENT: there is no phone book yet).
  bool Open() { return file_.Open(); }
  int LastError() const { return file_.LastError(); }
  std::size_t Count() const { return file_.Bytes().size() / phonefile::RecordSize; }
  // Bytes after the last whole record, which only a damaged data file has.
  std::size_t FragmentBytes() const { return file_.Bytes().size() % phonefile::RecordSize; }
  // Record k, from 0, where it lies mapped: read without a copy.
  const phonefile::PhoneRecord& At(std::size_t k) const;
  // True once another program was found to have cut the data file short while it was read.
  bool Changed() const { return file_.Shrank(); }

 private:
  fileview::FileView file_{phonefile::DataFileName};
};

// The phone book with the added records: they go to IMPORT.$$$ as they come, so an import
// never holds them all, and are sorted in with the data file's records (none when it is
// missing) at the end. The phone book itself is not touched.
class ImportCopy {
 public:
  explicit ImportCopy(const Records* book);
  ImportCopy(const ImportCopy&) = delete;
  ImportCopy& operator=(const ImportCopy&) = delete;

  void Add(const phonefile::PhoneRecord& record);
  // Writes TEMP.$$$ from the copy in last-name order as the record editor's re-sort leaves
  // it, and IDXTEMP.$$$ its index, both made durable, and removes the copy.
  void WriteSorted();

 private:
  void Flush();

  bool withBook_;
  phonefile::DataFile copy_{CopyName};
  std::vector<phonefile::PhoneRecord> waiting_;
};
// TEMP.$$$ in the place of the data file, in one step; false when the folder could not be
// synced after the rename, so a crash may still undo it.
[[nodiscard]] bool ReplaceDataFile();
// IDXTEMP.$$$ in the place of the index, once the data file it was written with is in place.
void ReplaceIndex();
// Removes what a stopped import left beside the phone book.
void RemoveScratchFiles();

}  // namespace recport::book

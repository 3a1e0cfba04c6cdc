/*
 * Sets aside the trailing partial record of the data file so the whole records can be used again.
 * SetFragmentAside takes the change lock and runs SetAsideUnderLock, which reads the fragment
 * through a file view and saves it to the first free FRAGMENT name. It then copies the whole
 * records in chunks to the scratch file, renames that over the data file and rebuilds the index.
 * The order matters: the fragment is on disk before the rename drops it. A run-time failure
 * anywhere is caught at the top, the scratch files are erased, and the report text is returned as
 * the failure.
 */
#include "common/damagedend.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/booklock.h"
#include "common/indexfile.h"
#include "common/phonefile.h"
#include "platform/disk.h"
#include "platform/fdio.h"
#include "platform/filereplace.h"
#include "platform/fileview.h"
#include "platform/runtime.h"

namespace damagedend {
namespace {

// Names carry three digits, so FRAGMENT.999 is the last that can be tried.
constexpr int MostSavedFragments = 999;
// Records per read and write: a book of 2500 records is copied in chunks starting at 1, 1025 and
// 2049, of 1024, 1024 and 452 records.
constexpr phonefile::RecordNumber ChunkRecords = 1024;

std::string SavedName(int number) {
  char name[16];
  // The number is zero-padded, so 7 gives FRAGMENT.007.
  std::snprintf(name, sizeof name, "FRAGMENT.%03d", number);
  return name;
}

// The fragment's bytes: at most one record's worth, after the last whole record.
std::string ReadFragment(phonefile::DataFile& data) {
  const std::int64_t bytes = data.FragmentBytes();
  fileview::FileView view(phonefile::DataFileName);
  if (!view.Open()) runtime::RunTimeError(runtime::ReadFailed, "Open", phonefile::DataFileName);
  const std::string_view all = view.Bytes();
  // A file now shorter than the fragment has changed since it was measured; it fails as a read
  // error rather than taking a substring out of range.
  if (static_cast<std::int64_t>(all.size()) < bytes) runtime::RunTimeError(runtime::ReadFailed, "Read", phonefile::DataFileName);
  return std::string(all.substr(all.size() - static_cast<std::size_t>(bytes)));
}

// Saved, synced, under a name no file has; the name.
std::string SaveFragment(const std::string& fragment) {
  for (int number = 1; number <= MostSavedFragments; ++number) {
    const std::string name = SavedName(number);
    const int fd = filereplace::CreateExclusive(name, phonefile::BookPermissions(), O_WRONLY);
    // Only a taken name moves on to the next number; exclusive creation never writes over an
    // existing file, and any other error stops the run.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) runtime::RunTimeError(runtime::ErrorNumberFor(errno, runtime::WriteFailed), "Create", name);
    const bool saved = fdio::WriteAll(fd, fragment) && platform::CurrentDisk().Commit(fd) == 0;
    // errno is saved before the close can change it, so the write's or commit's error is reported
    // when those failed, and the close's error otherwise.
    const int error = errno;
    const bool closed = fdio::CloseDescriptor(fd);
    if (!saved || !closed) runtime::RunTimeError(runtime::ErrorNumberFor(saved ? errno : error, runtime::WriteFailed), "Write", name);
    return name;
  }
  // Reached only when all 999 names are taken.
  runtime::RunTimeError(runtime::WriteFailed, "Create", SavedName(MostSavedFragments));
}

void WriteWholeRecords(phonefile::DataFile& data) {
  phonefile::DataFile copy(phonefile::TempFileName);
  copy.CreateScratch(phonefile::BookPermissions());
  copy.WriteBackAsWritten();
  std::vector<phonefile::PhoneRecord> chunk(ChunkRecords);
  const phonefile::RecordNumber count = data.RecordCount();
  for (phonefile::RecordNumber k = 1; k <= count; k += ChunkRecords) {
    const phonefile::RecordNumber wanted = std::min(ChunkRecords, count - k + 1);
    // A file another program cut short meanwhile must not replace the book.
    if (data.ReadRecordsAt(k, chunk.data(), wanted) != wanted) {
      runtime::RunTimeError(runtime::ReadFailed, "Read", phonefile::DataFileName);
    }
    copy.WriteRecords(chunk.data(), static_cast<std::size_t>(wanted));
  }
  // Committed and closed before the caller's rename puts this copy in the data file's place.
  copy.Commit();
  copy.Close();
}

Outcome SetAsideUnderLock() {
  phonefile::DataFile data(phonefile::DataFileName, phonefile::Access::ReadOnly);
  phonefile::OpenOrFail(data);
  // No fragment: done, nothing saved, and the data file is left untouched.
  if (data.FragmentBytes() == 0) return {true, {}, {}};
  // The fragment is saved before the copy is written, so it is already safe when the rename drops
  // it from the book.
  Outcome outcome{true, SaveFragment(ReadFragment(data)), {}};
  WriteWholeRecords(data);
  // Closed before the rename replaces it.
  data.Close();
  dosfile::RenameOrFail(phonefile::TempFileName, phonefile::DataFileName);
  // A failed rebuild is reported as a missing data file.
  if (!indexfile::RebuildIndex()) runtime::RunTimeError(runtime::FileNotFound, "Open", phonefile::DataFileName);
  return outcome;
}

}  // namespace

std::int64_t FragmentBytes() {
  struct stat status {};
  const std::string name(phonefile::DataFileName);
  if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  // The bytes past the last whole record: a file of three records and 10 bytes gives 10; a missing
  // file or one that is not a regular file gives 0.
  return status.st_size % phonefile::RecordSize;
}

Outcome SetFragmentAside() {
  // Held until the return, across the rename and the index rebuild.
  const booklock::ChangeLock lock;
  if (!lock.Held()) {
    const int error = lock.Error();
    // An error of 0 means another program holds the lock.
    return {false, {}, error == 0 ? "another program changes the phone book" : std::strerror(error)};
  }
  try {
    return SetAsideUnderLock();
  } catch (const runtime::RunTimeFailure& failure) {
    // Only the scratch copies are erased; the data file is either as it was or already replaced
    // whole.
    dosfile::EraseIfPresent(phonefile::TempFileName);
    dosfile::EraseIfPresent(indexfile::IndexScratchName);
    return {false, {}, runtime::ReportText(failure)};
  }
}

}  // namespace damagedend

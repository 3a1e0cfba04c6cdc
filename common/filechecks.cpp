#include "common/filechecks.h"

#include <cerrno>

#include "common/booklock.h"
#include "common/colours.h"
#include "common/dialogs.h"
#include "platform/runtime.h"

namespace filechecks {
namespace {

// Only a file that is not there is created: one that exists but cannot be opened would be
// replaced by an empty one, and the phone book lost, so the program stops instead.
template <typename File>
void CreateWhenMissing(File& file) {
  if (file.LastError() != ENOENT) phonefile::OpenFailed(file.LastError(), file.Name(), runtime::ReadFailed);
  file.Create();
}

// Appends and rewrites would drop the fragment, so a program that writes stops first.
void RefuseDamagedEnd(phonefile::DataFile& data) {
  if (data.FragmentBytes() != 0) runtime::RunTimeError(runtime::ReadFailed, "Read", data.Name());
}

}  // namespace

void OpenPhoneFiles(phonefile::Access access) {
  phonefile::DataFile data(phonefile::DataFileName, access);
  if (!data.Open()) CreateWhenMissing(data);
  if (access == phonefile::Access::ReadWrite) RefuseDamagedEnd(data);
  dosfile::TextFile index(phonefile::IndexFileName);
  if (!index.OpenRead()) CreateWhenMissing(index);
  data.Close();
  index.Close();
  if (!colours::OpenColourFile()) dialogs::CriticalErrorBox();
}

void CheckDataFile() {
  phonefile::DataFile data(phonefile::DataFileName, phonefile::Access::ReadOnly);
  if (!data.Open()) {
    if (data.LastError() == ENOENT) dialogs::DataFileMissingBox();
    phonefile::OpenFailed(data.LastError(), data.Name(), runtime::ReadFailed);
  }
  if (data.RecordCount() == 0) dialogs::NoDataBox(16);
  data.Close();
}

void LockPhoneBook() {
  const booklock::RunLock lock = booklock::TakeRunLock();
  if (lock.held) return;
  if (lock.error == 0) dialogs::PhoneBookInUseBox();
  runtime::RunTimeError(runtime::ErrorNumberFor(lock.error, runtime::WriteFailed), "Lock", phonefile::LockFileName);
}

}  // namespace filechecks

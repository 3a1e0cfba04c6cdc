#include "common/booklock.h"

#include "common/dialogs.h"
#include "platform/runtime.h"

namespace booklock {
namespace {

BookLock runLock;  // held from the run-first routine until the process ends

bool HoldsRunLock() { return runLock.IsLocked() && runLock.CoversCurrentDirectory(); }

}  // namespace

void LockPhoneBook() {
  if (HoldsRunLock()) return;  // a later action of the same run
  if (runLock.TryLock()) return;
  if (runLock.LastError() == 0) dialogs::PhoneBookInUseBox();
  runtime::RunTimeError(runtime::ErrorNumberFor(runLock.LastError(), runtime::WriteFailed), "Lock", runLock.FileName());
}

ChangeLock::ChangeLock() : held_(HoldsRunLock() || own_.TryLock()) {}

}  // namespace booklock

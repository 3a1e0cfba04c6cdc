#include "common/booklock.h"

#include "common/dialogs.h"

namespace booklock {
namespace {

dosfile::DirectoryLock runLock;  // held from the run-first routine until the process ends

bool HoldsRunLock() { return runLock.IsLocked() && runLock.CoversCurrentDirectory(); }

}  // namespace

void LockPhoneBook() {
  if (HoldsRunLock()) return;  // a later action of the same run
  if (!runLock.TryLock()) dialogs::PhoneBookInUseBox();
}

ChangeLock::ChangeLock() : held_(HoldsRunLock() || own_.TryLock()) {}

}  // namespace booklock

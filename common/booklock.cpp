#include "common/booklock.h"

namespace booklock {
namespace {

BookLock runLock;  // held from the run-first routine until the process ends

bool HoldsRunLock() { return runLock.IsLocked() && runLock.CoversCurrentDirectory(); }

}  // namespace

RunLock TakeRunLock() {
  if (HoldsRunLock() || runLock.TryLock()) return {true, 0};  // or a later action of the same run
  return {false, runLock.LastError()};
}

ChangeLock::ChangeLock() : held_(HoldsRunLock() || own_.TryLock()) {}

}  // namespace booklock

#include "tests/support/filefaults.h"

#include "platform/fileseam.h"

namespace filefaults {
namespace {

int operationsUntilFailure = 0;
bool interruptNext = false;

bool CountDownToFailure() {
  if (operationsUntilFailure == 0) return false;
  return --operationsUntilFailure == 0;
}

bool AlternateInterrupts() {
  interruptNext = !interruptNext;
  return interruptNext;
}

}  // namespace

void FailOperation(int n) {
  operationsUntilFailure = n;
  fileseam::SetFailureCheck(n == 0 ? nullptr : CountDownToFailure);
}

void InterruptEveryOtherCall(bool on) {
  interruptNext = false;
  fileseam::SetInterruptCheck(on ? AlternateInterrupts : nullptr);
}

}  // namespace filefaults

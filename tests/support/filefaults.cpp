#include "tests/support/filefaults.h"

#include "platform/fileseam.h"

namespace filefaults {
namespace {

int operationsUntilFailure = 0;

bool CountDownToFailure() {
  if (operationsUntilFailure == 0) return false;
  return --operationsUntilFailure == 0;
}

}  // namespace

void FailOperation(int n) {
  operationsUntilFailure = n;
  fileseam::SetFailureCheck(n == 0 ? nullptr : CountDownToFailure);
}

}  // namespace filefaults

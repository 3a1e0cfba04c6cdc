/*
 * Holds two test hooks as plain function pointers, null by default, and turns a true answer into
 * errno EIO or EINTR for the caller to report.
 */
#include "platform/fileseam.h"

#include <cerrno>

namespace fileseam {
namespace {

FailureCheck failureCheck = nullptr;
InterruptCheck interruptCheck = nullptr;

}  // namespace

void SetFailureCheck(FailureCheck check) { failureCheck = check; }

void SetInterruptCheck(InterruptCheck check) { interruptCheck = check; }

bool FailureInjected(std::string_view operation, std::string_view file) {
  if (failureCheck == nullptr || !failureCheck(operation, file)) return false;
  errno = EIO;
  return true;
}

bool InterruptInjected() {
  if (interruptCheck == nullptr || !interruptCheck()) return false;
  errno = EINTR;
  return true;
}

}  // namespace fileseam

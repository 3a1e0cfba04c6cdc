#include "tests/support/filefaults.h"

#include "platform/fileseam.h"

namespace filefaults {
namespace {

int operationsUntilFailure = 0;
bool fired = false;
bool recording = false;
std::vector<std::string> recorded;
bool interruptNext = false;

bool CountDownToFailure() {
  if (operationsUntilFailure == 0 || --operationsUntilFailure != 0) return false;
  fired = true;
  return true;
}

bool OnFileOperation(std::string_view operation, std::string_view file) {
  if (recording) recorded.push_back(std::string(operation) + " " + std::string(file));
  return CountDownToFailure();
}

void InstallCheck() {
  fileseam::SetFailureCheck(operationsUntilFailure == 0 && !recording ? nullptr : OnFileOperation);
}

bool AlternateInterrupts() {
  interruptNext = !interruptNext;
  return interruptNext;
}

}  // namespace

void FailOperation(int n) {
  operationsUntilFailure = n;
  fired = false;
  InstallCheck();
}

bool FailureFired() { return fired; }

void RecordOperations() {
  recorded.clear();
  recording = true;
  InstallCheck();
}

std::vector<std::string> StopRecording() {
  recording = false;
  InstallCheck();
  return std::move(recorded);
}

void InterruptEveryOtherCall(bool on) {
  interruptNext = false;
  fileseam::SetInterruptCheck(on ? AlternateInterrupts : nullptr);
}

}  // namespace filefaults

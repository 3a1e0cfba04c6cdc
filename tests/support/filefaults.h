// File operations that fail on demand, and system calls that signals interrupt, through the
// file module's seam; and the list of the operations a piece of work makes.
#pragma once

#include <string>
#include <vector>

namespace filefaults {

// The n-th file operation from now fails as the disk had failed (EIO), once; 0 turns this
// off.
void FailOperation(int n);
// True once the failure asked for by the last FailOperation was injected.
bool FailureFired();

// From now on every file operation is noted as "Operation FILE" until StopRecording, which
// returns them in order.
void RecordOperations();
std::vector<std::string> StopRecording();

// From now on every other read, write and close of a file reports EINTR, as a signal had
// come in the middle (a close after giving the descriptor back, as Linux does); false turns
// this off.
void InterruptEveryOtherCall(bool on);

}  // namespace filefaults

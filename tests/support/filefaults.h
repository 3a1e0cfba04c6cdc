// File operations that fail on demand, and system calls that signals interrupt, through the
// file module's seam.
#pragma once

namespace filefaults {

// The n-th file operation from now fails as the disk had failed (EIO), once; 0 turns this
// off.
void FailOperation(int n);

// From now on every other read, write and close of a file reports EINTR, as a signal had
// come in the middle (a close after giving the descriptor back, as Linux does); false turns
// this off.
void InterruptEveryOtherCall(bool on);

}  // namespace filefaults

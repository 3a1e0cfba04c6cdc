// A disk for tests in place of the operating system's: it passes every call on, and fails
// the file operations a test chooses, interrupts calls as signals would, and lists the
// operations a piece of work makes. It is installed at the first call here and stays; while
// nothing is asked of it, it changes nothing.
//
// An operation is one call on the disk for a file: by its name, or on a descriptor the disk
// opened. Calls on other descriptors (a pipe, the terminal) are no file operations: only
// the interrupts reach them.
#pragma once

#include <string>
#include <vector>

namespace filefaults {

// The n-th file operation from now fails as the disk had failed (EIO), once; 0 turns this
// off.
void FailOperation(int n);
// True once the failure asked for by the last FailOperation was made.
bool FailureFired();
// The operation that failure was made in, as RecordOperations names it; empty until then.
std::string FailedOperation();

// From now on every file operation is noted as "Operation FILE" (the disk's name of the
// call: Open, Create, Read, Write, Seek, Truncate, Status, Commit, Close, Rename, Erase,
// SyncFolder, Lock) until StopRecording, which returns them in order.
void RecordOperations();
std::vector<std::string> StopRecording();

// From now on every other read, write and close reports EINTR, as a signal had come in the
// middle (a close after giving the descriptor back, as Linux does); false turns this off.
void InterruptEveryOtherCall(bool on);

// Until it is called with nullptr, `watch` is called before each file operation.
void WatchOperations(void (*watch)());

}  // namespace filefaults

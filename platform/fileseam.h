// Where tests reach into the file operations.
//
// Failures: before each operation on a file the installed check is asked, with the
// operation's name and the file's, and when it answers true the operation fails as the disk
// had failed (EIO). So a test can also see which operations a piece of work makes, in order.
//
// Signals: before each read or write system call on a file, and after each close, the
// installed check is asked, and when it answers true the call reports EINTR, as a signal
// had come before it moved a byte. A close reports it after the descriptor is gone, as
// Linux does.
#pragma once

#include <string_view>

namespace fileseam {

using FailureCheck = bool (*)(std::string_view operation, std::string_view file);
using InterruptCheck = bool (*)();

// nullptr: no operation is made to fail.
void SetFailureCheck(FailureCheck check);
// nullptr: no system call is interrupted.
void SetInterruptCheck(InterruptCheck check);

// Asked by the file modules before each operation: true when a test made it fail, with errno
// then set as a disk failure (EIO).
bool FailureInjected(std::string_view operation, std::string_view file);
// Asked before each read or write system call and after each close: true when a test made a
// signal interrupt it, with errno then EINTR.
bool InterruptInjected();

}  // namespace fileseam

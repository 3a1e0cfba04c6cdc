// Where tests reach into the file operations: before each operation on a file the installed
// check is asked, and when it answers true the operation fails as the disk had failed (EIO).
#pragma once

namespace fileseam {

using FailureCheck = bool (*)();

// nullptr: no operation is made to fail.
void SetFailureCheck(FailureCheck check);

}  // namespace fileseam

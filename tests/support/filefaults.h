// File operations that fail on demand, through the file module's seam.
#pragma once

namespace filefaults {

// The n-th file operation from now fails as the disk had failed (EIO), once; 0 turns this
// off.
void FailOperation(int n);

}  // namespace filefaults

// Brings the data file back into last-name order and writes the index to match it.
// Each file is written new beside the old one and renamed over it, so a stop at any
// moment leaves the old or the new file whole.
#pragma once

#include "common/phonefile.h"

namespace recedit {

// Re-sorts the data file by last name behind the "Sorting files" window, writes the index
// anew and waits for a key at "Sorting completed.".
void ResortByLastName();
// Puts the written scratch file TEMP.$$$ in the place of the data file, or says
// " Can't Find " for a file that is missing; false when TEMP.$$$ is, and nothing was replaced.
bool ReplaceDataFile();

}  // namespace recedit

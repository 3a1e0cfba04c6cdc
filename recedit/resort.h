// Brings the data file back into last-name order and rebuilds the index to match it.
// Each step writes a new file beside the old one and renames it over, so a stop at any
// moment leaves the old or the new file whole.
#pragma once

#include "common/phonefile.h"

namespace recedit {

// Re-sorts the data file by last name behind the "Sorting files" window, rebuilds the
// index and waits for a key at "Sorting completed.".
void ResortByLastName();
// Puts the written scratch file TEMP.$$$ in the place of the data file, or says
// " Can't Find " for a file that is missing.
void ReplaceDataFile();

}  // namespace recedit

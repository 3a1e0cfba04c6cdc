// The things recport does.
#pragma once

#include "recport/commandline.h"

namespace recport {

// Every record of the phone book as vCard or CSV, to the file or to standard output.
int Export(const Options& options);

// The records of the files appended to the phone book, which is then sorted and indexed as
// the record editor does it; with dryRun only shown.
int Import(const Options& options);

// The records that hold the text in any field, case and accents folded: one line each, or
// as vCard or CSV; exit code 1 when none does.
int Find(const Options& options);
// The phone book and its CardDAV address book brought in step; with dryRun only shown.
int Sync(const Options& options);

}  // namespace recport

// The checks each program runs before its action, with the boxes that end it when the phone
// book cannot be used: the files there, the colour file open, the lock taken.
#pragma once

#include "common/phonefile.h"

namespace filechecks {

// Before every action of recedit and recview: creates a missing data or index file empty
// and opens the colour file for the rest of the run; without a colour file the
// critical-error box ends the program. An existing data file must open as the program will
// use it. A program that changes the phone book does not start on a data file with a
// damaged end, which its changes would drop: it stops with run-time error 100, the file
// untouched (the menu offers to set the fragment aside).
void OpenPhoneFiles(phonefile::Access access = phonefile::Access::ReadWrite);

// Before recsort's sort menu, which only reads the data file: a missing data file, or one
// without a record, is reported in its box, which ends the program. A data file that exists
// but cannot be read ends it with the run time's error report. Nothing is created.
void CheckDataFile();

// The run-first routine of a program that changes the phone book: takes the lock for the
// rest of the run. When another program holds it, a box says that the phone book is in use
// and the program ends after one key, with no file touched; a lock that cannot be taken at
// all (a folder the user may not write) ends it with the run time's error report.
void LockPhoneBook();

}  // namespace filechecks

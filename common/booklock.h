// Only one program at a time changes the phone book: a program that writes in its
// directory holds an exclusive lock on the lock file VELDOR{}.LCK there while it writes.
// Readers take no lock, so a phone book in a folder the user may not write can still be
// read; every file they read is replaced whole, by a rename, never rewritten in place.
#pragma once

#include "common/phonefile.h"
#include "platform/folderlock.h"

namespace booklock {

// The lock of the phone book in the current directory, as every writer takes it.
class BookLock : public folderlock::FolderLock {
 public:
  BookLock() : FolderLock(phonefile::LockFileName) {}
};

// The lock for the rest of the run, as a program that changes the phone book takes it
// before anything else (filechecks::LockPhoneBook says why when it cannot).
struct RunLock {
  bool held;
  int error;  // when not held: 0 while another program holds it, else the system's error code
};
RunLock TakeRunLock();

// The lock for one change by a program that otherwise only reads (an index rebuild): held
// at once when the program holds the lock for its run, taken for the change when no other
// program holds it, and given back at the end of the scope.
class ChangeLock {
 public:
  ChangeLock();
  // False when another program holds the lock, or no lock can be taken in a folder the
  // user may not write: the change must not be made.
  bool Held() const { return held_; }
  // Why the lock was not held: 0 while another program holds it, else the operating
  // system's error code.
  int Error() const { return held_ ? 0 : own_.LastError(); }

 private:
  BookLock own_;
  bool held_;
};

}  // namespace booklock

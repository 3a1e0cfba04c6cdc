// Only one program at a time changes the phone book: a program that writes in its
// directory holds an exclusive lock on that directory while it writes. Readers take no
// lock; every file they read is replaced whole, by a rename, never rewritten in place.
#pragma once

#include "platform/dosfile.h"

namespace booklock {

// The run-first routine of a program that changes the phone book: takes the lock for the
// rest of the run. When another program holds it, a box says that the phone book is in use
// and the program ends after one key, with no file touched.
void LockPhoneBook();

// The lock for one change by a program that otherwise only reads (an index rebuild): held
// at once when the program holds the lock for its run, taken for the change when no other
// program holds it, and given back at the end of the scope.
class ChangeLock {
 public:
  ChangeLock();
  // False when another program holds the lock: the change must not be made.
  bool Held() const { return held_; }

 private:
  dosfile::DirectoryLock own_;
  bool held_;
};

}  // namespace booklock

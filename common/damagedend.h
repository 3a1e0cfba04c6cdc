// A data file whose length is no whole number of records: the bytes after the last whole
// record are a fragment that every change of the phone book would drop. They are set aside
// in a file of their own beside the book, never deleted, and the records used again.
#pragma once

#include <cstdint>
#include <string>

namespace damagedend {

// The bytes after the last whole record of the data file in the current directory; 0 for a
// whole file, or none.
std::int64_t FragmentBytes();

struct Outcome {
  bool done = false;
  std::string savedAs;  // the file that holds the fragment now
  std::string failure;  // what went wrong, when not done
};

// Under the phone book's lock: the fragment to the first free FRAGMENT.001 to FRAGMENT.999
// (never over a file), then the whole records in the place of the data file, and the index
// rebuilt. A stop at any moment leaves the data file as it was or whole, and the fragment
// saved before the data file loses it.
Outcome SetFragmentAside();

}  // namespace damagedend

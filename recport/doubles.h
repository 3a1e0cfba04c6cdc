// Contacts the phone book already holds: the same names, telephone and street as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "common/phonefile.h"
#include "recport/book.h"

namespace recport {

// Kept as 64-bit hashes of the four fields, not the fields themselves: the phone book's in
// one array (8 bytes a record, 8 MB for a million), the imported ones in a set.
class DoubleFinder {
 public:
  void AddBook(const book::Records& book);
  // False when the phone book or an earlier record already holds the same contact.
  bool Add(const phonefile::PhoneRecord& record);

 private:
  // The first few contacts are looked for key by key, which costs less than sorting the
  // phone book's keys; once more come, the keys are sorted for a binary search.
  bool InBook(std::uint64_t key);

  std::vector<std::uint64_t> bookKeys_;
  std::size_t lookups_ = 0;
  bool sorted_ = false;
  std::unordered_set<std::uint64_t> addedKeys_;
};

}  // namespace recport

// Contacts the phone book already holds: the same names, telephone and street as stored.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "common/phonefile.h"
#include "recport/book.h"

namespace recport {

// Kept as 64-bit hashes of the four fields, not the fields themselves, so that the check
// costs a few megabytes for a book of 100,000 records.
class DoubleFinder {
 public:
  void AddBook(const book::Records& book);
  // False when the phone book or an earlier record already holds the same contact.
  bool Add(const phonefile::PhoneRecord& record);

 private:
  std::unordered_set<std::uint64_t> keys_;
};

}  // namespace recport

// The key table behind every ordering of the phone book: short keys with the number of
// their record, sorted in memory while the records stay on disk.
#pragma once

#include <vector>

#include "common/phonefile.h"

namespace sorttable {

using SortKey = phonefile::ShortString<15>;

struct SortEntry {
  SortKey key;
  phonefile::RecordNumber record;
};

// Entry k - 1 holds the key of record k until the table is sorted.
using SortTable = std::vector<SortEntry>;

// Byte by byte as unsigned codes over the common length; a key that begins the other
// comes first. No case folding.
bool KeyLess(const SortKey& a, const SortKey& b);

// Sorts the table into key order; entries with equal keys keep their order.
void ExchangeSort(SortTable& table);

}  // namespace sorttable

#include "common/sorttable.h"

#include <algorithm>

namespace sorttable {

bool KeyLess(const SortKey& a, const SortKey& b) {
  const auto unsignedLess = [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  };
  const std::string_view left = a.View();
  const std::string_view right = b.View();
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), unsignedLess);
}

// An exchange sort swaps only neighbours whose keys are out of order, so it ends in the one
// stable key order; a stable sort reaches the same order in n log n steps instead of
// (n - 1) squared.
void ExchangeSort(SortTable& table) {
  std::stable_sort(table.begin(), table.end(),
                   [](const SortEntry& a, const SortEntry& b) { return KeyLess(a.key, b.key); });
}

}  // namespace sorttable

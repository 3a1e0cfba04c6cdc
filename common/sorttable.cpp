#include "common/sorttable.h"

#include <algorithm>
#include <memory>

namespace sorttable {
namespace {

// Records written to the target in one step, about 300 KB.
constexpr std::size_t WriteBatch = 1024;

}  // namespace

SortKey JoinedKey(std::string_view first, std::string_view second) {
  SortKey key;
  const std::size_t firstKept = std::min(first.size(), SortKey::Capacity);
  const std::size_t secondKept = std::min(second.size(), SortKey::Capacity - firstKept);
  std::copy_n(first.data(), firstKept, key.chars.data());
  std::copy_n(second.data(), secondKept, key.chars.data() + firstKept);
  key.length = static_cast<std::uint8_t>(firstKept + secondKept);
  return key;
}

bool KeyLess(const SortKey& a, const SortKey& b) {
  const auto unsignedLess = [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  };
  const std::string_view left = a.View();
  const std::string_view right = b.View();
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), unsignedLess);
}

SortTable ReadKeys(KeyOf keyOf) {
  phonefile::DataFile data;
  phonefile::OpenOrFail(data);
  SortTable table;
  table.reserve(static_cast<std::size_t>(data.RecordCount()));
  for (phonefile::RecordNumber k = 1; !data.AtEnd(); ++k) {
    data.ReadRecord();
    table.push_back({keyOf(phonefile::RecordBuffer()), k});
  }
  data.Close();
  return table;
}

// An exchange sort swaps only neighbours whose keys are out of order, so it ends in the one
// stable key order; a stable sort reaches the same order in n log n steps instead of
// (n - 1) squared.
void ExchangeSort(SortTable& table) {
  std::stable_sort(table.begin(), table.end(),
                   [](const SortEntry& a, const SortEntry& b) { return KeyLess(a.key, b.key); });
}

void WriteInTableOrder(const SortTable& table, std::string_view scratchName, Durability durability) {
  phonefile::DataFile data;
  phonefile::OpenOrFail(data);
  phonefile::DataFile scratch(scratchName);
  scratch.Create();
  const auto batch = std::make_unique<phonefile::PhoneRecord[]>(WriteBatch);
  std::size_t filled = 0;
  for (const SortEntry& entry : table) {
    data.ReadRecordAt(entry.record, batch[filled]);
    if (++filled == WriteBatch) {
      scratch.WriteRecords(batch.get(), filled);
      filled = 0;
    }
  }
  if (filled > 0) scratch.WriteRecords(batch.get(), filled);
  if (durability == Durability::Synced) scratch.Commit();
  scratch.Close();
  data.Close();
}

}  // namespace sorttable

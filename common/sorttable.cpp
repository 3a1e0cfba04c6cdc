#include "common/sorttable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/runtime.h"

namespace sorttable {
namespace {

// Reading the records in table order one by one would cost a system call each: instead the
// data file is read front to back once for every window of the table, and the window's
// records, gathered in memory (16 MB), are written in one step. 100,000 records take two
// passes.
constexpr std::size_t WindowRecords = 16 * 1024 * 1024 / phonefile::RecordSize;
// Records read in one step while the data file is read front to back, about 300 KB.
constexpr phonefile::RecordNumber ChunkRecords = 1024;

// places[k - 1] is the place of record k in the table.
std::vector<std::uint32_t> PlacesInTable(const SortTable& table) {
  std::vector<std::uint32_t> places(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    places[static_cast<std::size_t>(table[i].record - 1)] = static_cast<std::uint32_t>(i);
  }
  return places;
}

// Reads the data file front to back and copies each record whose place in the table lies
// in [first, first + count) to window[place - first].
void FillWindow(phonefile::DataFile& data, const std::vector<std::uint32_t>& places, std::size_t first,
                std::size_t count, phonefile::PhoneRecord* window, phonefile::PhoneRecord* chunk) {
  const auto records = static_cast<phonefile::RecordNumber>(places.size());
  std::size_t filled = 0;
  for (phonefile::RecordNumber start = 1; start <= records; start += ChunkRecords) {
    const phonefile::RecordNumber got = std::min(data.ReadRecordsAt(start, chunk, ChunkRecords), records - start + 1);
    for (phonefile::RecordNumber j = 0; j < got; ++j) {
      const std::size_t offset = places[static_cast<std::size_t>(start - 1 + j)] - first;  // wraps below first
      if (offset < count) {
        window[offset] = chunk[j];
        ++filled;
      }
    }
    if (got < ChunkRecords) break;
  }
  // The file has shrunk since its keys were read: a read past its end.
  if (filled != count) runtime::RunTimeError(runtime::ReadFailed, "Read", data.Name());
}

// A key as a number whose order is the key order: its characters filled out with zero
// bytes, then its length. A shorter key that begins the other comes first either way, and
// a zero byte inside a key ties with the fill only until the lengths decide.
struct NumericKey {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t position;  // in the table, so that equal keys keep their order

  bool operator<(const NumericKey& other) const {
    if (high != other.high) return high < other.high;
    if (low != other.low) return low < other.low;
    return position < other.position;
  }
};

std::uint64_t BigEndian(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | bytes[i];
  return value;
}

NumericKey NumericKeyOf(const SortKey& key, std::size_t position) {
  std::array<std::uint8_t, 16> bytes{};
  const std::string_view text = key.View();
  std::copy(text.begin(), text.end(), bytes.begin());
  bytes[15] = static_cast<std::uint8_t>(text.size());
  return {BigEndian(bytes.data()), BigEndian(bytes.data() + 8), static_cast<std::uint32_t>(position)};
}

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

SortKey LastNameKey(const phonefile::PhoneRecord& record) { return JoinedKey("0", record.LastName.View()); }

SortTable ReadKeys(KeyOf keyOf, std::string_view source) {
  phonefile::DataFile data(source, phonefile::Access::ReadOnly);
  phonefile::OpenOrFail(data);
  SortTable table;
  table.reserve(static_cast<std::size_t>(data.RecordCount()));
  phonefile::PhoneRecord record;
  for (phonefile::RecordNumber k = 1; !data.AtEnd(); ++k) {
    data.ReadRecord(record);
    table.push_back({keyOf(record), k});
  }
  data.Close();
  return table;
}

// An exchange sort swaps only neighbours whose keys are out of order, so it ends in the one
// stable key order. Sorting the keys as numbers, equal ones by their place in the table,
// reaches the same order in n log n steps instead of (n - 1) squared.
void ExchangeSort(SortTable& table) {
  std::vector<NumericKey> keys;
  keys.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) keys.push_back(NumericKeyOf(table[i].key, i));
  std::sort(keys.begin(), keys.end());
  SortTable sorted;
  sorted.reserve(table.size());
  for (const NumericKey& key : keys) sorted.push_back(table[key.position]);
  table = std::move(sorted);
}

void WriteInTableOrder(const SortTable& table, std::string_view scratchName, Durability durability,
                       std::string_view source) {
  phonefile::DataFile data(source, phonefile::Access::ReadOnly);
  phonefile::OpenOrFail(data);
  phonefile::DataFile scratch(scratchName);
  scratch.CreateScratch(filereplace::PermissionsOf(source));
  const std::vector<std::uint32_t> places = PlacesInTable(table);
  const std::size_t windowSize = std::min(WindowRecords, table.size());
  const auto window = std::make_unique<phonefile::PhoneRecord[]>(windowSize);
  const auto chunk = std::make_unique<phonefile::PhoneRecord[]>(ChunkRecords);
  for (std::size_t first = 0; first < table.size(); first += windowSize) {
    const std::size_t count = std::min(windowSize, table.size() - first);
    FillWindow(data, places, first, count, window.get(), chunk.get());
    scratch.WriteRecords(window.get(), count);
  }
  if (durability == Durability::Synced) scratch.Commit();
  scratch.Close();
  data.Close();
}

}  // namespace sorttable

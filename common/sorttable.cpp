#include "common/sorttable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/fileidentity.h"
#include "platform/fileview.h"
#include "platform/runtime.h"

namespace sorttable {
namespace {

// The records are gathered in memory and written in steps of about 1 MB: few system calls,
// and memory that does not grow with the phone book.
constexpr std::size_t WriteRecordsAtOnce = 1024 * 1024 / phonefile::RecordSize;

[[noreturn]] void FailRead(std::string_view operation, std::string_view source) {
  runtime::RunTimeError(runtime::ReadFailed, operation, std::string(source));
}

// A key as a number whose order is the key order: its characters filled out with zero
// bytes, then its length. A shorter key that begins the other comes first either way, and
// a zero byte inside a key ties with the fill only until the lengths decide. The entry's
// record rides along, so the sorted keys alone give the table back.
struct NumericKey {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t position;  // in the table, so that equal keys keep their order
  phonefile::RecordNumber record;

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

NumericKey NumericKeyOf(const SortEntry& entry, std::size_t position) {
  std::array<std::uint8_t, 16> bytes{};
  const std::string_view text = entry.key.View();
  std::copy(text.begin(), text.end(), bytes.begin());
  bytes[15] = static_cast<std::uint8_t>(text.size());
  return {BigEndian(bytes.data()), BigEndian(bytes.data() + 8), static_cast<std::uint32_t>(position), entry.record};
}

SortEntry EntryOf(const NumericKey& key) {
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(key.high >> (56 - 8 * i));
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(key.low >> (56 - 8 * i));
  }
  SortEntry entry{};
  entry.key.length = bytes[15];
  std::copy_n(bytes.begin(), SortKey::Capacity, reinterpret_cast<std::uint8_t*>(entry.key.chars.data()));
  entry.record = key.record;
  return entry;
}

// The data file is kept in last-name order, so a re-sort after a change finds a few long
// runs already in order: merging them costs a few passes over the keys, where sorting
// from nothing costs n log n comparisons. Beyond this many runs the keys are sorted.
constexpr std::size_t MostRunsMerged = 32;

// The ends of the runs of keys already in order, or none when there are too many.
std::vector<std::size_t> RunEnds(const std::vector<NumericKey>& keys) {
  std::vector<std::size_t> ends;
  for (auto start = keys.begin(); start != keys.end();) {
    start = std::is_sorted_until(start, keys.end());
    ends.push_back(static_cast<std::size_t>(start - keys.begin()));
    if (ends.size() > MostRunsMerged) return {};
  }
  return ends;
}

void SortKeys(std::vector<NumericKey>& keys) {
  std::vector<std::size_t> ends = RunEnds(keys);
  if (ends.empty() && !keys.empty()) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  const auto at = [&](std::size_t index) { return keys.begin() + static_cast<std::ptrdiff_t>(index); };
  while (ends.size() > 1) {
    std::vector<std::size_t> merged;
    for (std::size_t run = 0; run < ends.size(); run += 2) {
      if (run + 1 < ends.size()) std::inplace_merge(at(run == 0 ? 0 : ends[run - 1]), at(ends[run]), at(ends[run + 1]));
      merged.push_back(ends[std::min(run + 1, ends.size() - 1)]);
    }
    ends = std::move(merged);
  }
}

}  // namespace

MappedSources::MappedSources(const Sources& sources) {
  for (const std::string_view source : sources) {
    phonefile::DataFile data(source, phonefile::Access::ReadOnly);
    phonefile::OpenOrFail(data);
    data.Close();
    auto view = std::make_unique<fileview::FileView>(source);
    if (!view->Open()) FailRead("Read", source);
    starts_.push_back(count_);
    count_ += view->Bytes().size() / phonefile::RecordSize;
    views_.push_back(std::move(view));
    names_.emplace_back(source);
  }
}

const phonefile::PhoneRecord& MappedSources::At(std::size_t index) const {
  std::size_t file = views_.size() - 1;
  while (index < starts_[file]) --file;
  const char* bytes = views_[file]->Bytes().data() + (index - starts_[file]) * phonefile::RecordSize;
  return *reinterpret_cast<const phonefile::PhoneRecord*>(bytes);
}

const std::string* MappedSources::WithFragment() const {
  return FirstWhere([](const fileview::FileView& view, const std::string&) {
    return view.Bytes().size() % phonefile::RecordSize != 0;
  });
}

const std::string* MappedSources::Shrunk() const {
  return FirstWhere([](const fileview::FileView& view, const std::string&) { return view.Shrank(); });
}

const std::string* MappedSources::Resized() const {
  return FirstWhere([](const fileview::FileView& view, const std::string& name) {
    const auto now = fileidentity::Of(name);
    return !now || static_cast<std::size_t>(now->size) != view.Bytes().size();
  });
}

template <typename Test>
const std::string* MappedSources::FirstWhere(Test test) const {
  for (std::size_t file = 0; file < views_.size(); ++file) {
    if (test(*views_[file], names_[file])) return &names_[file];
  }
  return nullptr;
}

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

SortTable ReadKeys(KeyOf keyOf, const MappedSources& records) {
  if (records.Count() > static_cast<std::size_t>(std::numeric_limits<phonefile::RecordNumber>::max())) {
    FailRead("Size", records.FirstName());
  }
  // A damaged end: less than a whole record cannot be read.
  if (const std::string* damaged = records.WithFragment()) FailRead("Read", *damaged);
  SortTable table;
  table.reserve(records.Count());
  // The keys are taken where the records lie: only their key fields are read.
  for (std::size_t k = 0; k < records.Count(); ++k) {
    table.push_back({keyOf(records.At(k)), static_cast<phonefile::RecordNumber>(k + 1)});
  }
  // Cut short by another program while it was read: the last keys read as zeros.
  if (const std::string* shrunk = records.Shrunk()) FailRead("Read", *shrunk);
  return table;
}

// An exchange sort swaps only neighbours whose keys are out of order, so it ends in the one
// stable key order. Sorting the keys as numbers, equal ones by their place in the table,
// reaches the same order in n log n steps instead of (n - 1) squared.
void ExchangeSort(SortTable& table) {
  std::vector<NumericKey> keys;
  keys.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) keys.push_back(NumericKeyOf(table[i], i));
  table.clear();  // the keys hold everything the table did
  SortKeys(keys);
  for (const NumericKey& key : keys) table.push_back(EntryOf(key));
}

void WriteInTableOrder(const SortTable& table, std::string_view scratchName, Durability durability,
                       const MappedSources& records, indexfile::NewIndex* index) {
  // The table holds every record once: another count means the files changed since their
  // keys were read, and their records would not be where the table has them.
  if (records.Count() != table.size()) FailRead("Read", records.FirstName());
  phonefile::DataFile scratch(scratchName);
  scratch.CreateScratch(filereplace::PermissionsOf(records.FirstName()));
  if (durability == Durability::Synced) scratch.WriteBackAsWritten();
  std::vector<phonefile::PhoneRecord> gathered(std::min(WriteRecordsAtOnce, table.size()));
  for (std::size_t first = 0; first < table.size(); first += gathered.size()) {
    const std::size_t step = std::min(gathered.size(), table.size() - first);
    for (std::size_t i = 0; i < step; ++i) {
      gathered[i] = records.At(static_cast<std::size_t>(table[first + i].record - 1));
      if (index != nullptr) index->Add(gathered[i]);
    }
    scratch.WriteRecords(gathered.data(), step);
  }
  // Cut short by another program while it was written: the copy holds zeros. A file whose
  // size changed at its name since it was mapped gained records the copy would drop, or lost
  // some the copy would bring back.
  if (const std::string* shrunk = records.Shrunk()) FailRead("Read", *shrunk);
  if (const std::string* resized = records.Resized()) FailRead("Read", *resized);
  if (durability == Durability::Synced) scratch.Commit();
  scratch.Close();
}

void WriteSorted(const Sources& sources, KeyOf keyOf, std::string_view scratchName, Durability durability,
                 indexfile::NewIndex* index) {
  const MappedSources records(sources);
  SortTable table = ReadKeys(keyOf, records);
  ExchangeSort(table);
  WriteInTableOrder(table, scratchName, durability, records, index);
}

}  // namespace sorttable

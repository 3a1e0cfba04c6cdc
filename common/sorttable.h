// The key table behind every ordering of the phone book: short keys with the number of
// their record, sorted in memory while the records stay on disk. One machinery serves the
// re-sort by last name and the sorted lists: read the keys in one pass, sort them, write
// the records again in key order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/indexfile.h"
#include "common/phonefile.h"
#include "platform/fileview.h"

namespace sorttable {

using SortKey = phonefile::ShortString<15>;

struct SortEntry {
  SortKey key;
  phonefile::RecordNumber record;
};

// Entry k - 1 holds the key of record k until the table is sorted.
using SortTable = std::vector<SortEntry>;

// What an ordering keeps of a record.
using KeyOf = SortKey (*)(const phonefile::PhoneRecord& record);

// The first text followed at once by the second, cut to 15 characters.
SortKey JoinedKey(std::string_view first, std::string_view second);

// The key of the data file's own order: "0" and the last name, so only its first fourteen
// characters take part.
SortKey LastNameKey(const phonefile::PhoneRecord& record);

// Files of records read as one: the records of each follow those of the one before.
using Sources = std::vector<std::string_view>;

// The files of records mapped for reading and taken as one, after the open the program does
// not test (a failure ends the program with the run time's error report): the records are
// read where they lie in the page cache, without a copy held in the program. Keys and
// records read through one mapping are those of the same files, whatever another program
// puts at their names meanwhile, and the files are mapped once.
class MappedSources {
 public:
  explicit MappedSources(const Sources& sources);

  std::size_t Count() const { return count_; }
  // Record `index` of them all, from 0.
  const phonefile::PhoneRecord& At(std::size_t index) const;
  // The first file that ends in less than a whole record, or none.
  const std::string* WithFragment() const;
  // The first file another program cut short while it lay mapped, or none.
  const std::string* Shrunk() const;
  // The first file whose size at its name is no longer that of its mapping, or none.
  const std::string* Resized() const;
  const std::string& FirstName() const { return names_.front(); }

 private:
  template <typename Test>
  const std::string* FirstWhere(Test test) const;

  std::vector<std::unique_ptr<fileview::FileView>> views_;
  std::vector<std::size_t> starts_;  // the index of each file's first record
  std::vector<std::string> names_;
  std::size_t count_ = 0;
};

// Reads the keys of the mapped records once, front to back, where they lie: entry k - 1 holds
// the key of record k. The record buffer is left alone. A file that cannot be read ends the
// program with the run time's error report.
SortTable ReadKeys(KeyOf keyOf, const MappedSources& records);

// Sorts the table into key order: byte by byte as unsigned codes over the common length, a
// key that begins the other first, no case folding. Entries with equal keys keep their order.
void ExchangeSort(SortTable& table);

// Whether a written file must survive a crash before the program goes on.
enum class Durability { Synced, Cached };

// Creates the scratch file and writes the mapped records to it in the order of the table,
// which holds each of them once, as ReadKeys built it from them. Sources whose count of
// records is not the table's, or that were cut short or changed their size at their names by
// the end of the write, end the program with error 100, nothing written in the place of
// anything. The scratch file gets the permissions of the first source. Given an index, each
// record's line goes to it as the record goes out; the caller commits it.
void WriteInTableOrder(const SortTable& table, std::string_view scratchName, Durability durability,
                       const MappedSources& records, indexfile::NewIndex* index = nullptr);

// The whole sort: the sources mapped once, their keys read and sorted, and their records
// written to the scratch file in key order (with their index lines, given an index).
void WriteSorted(const Sources& sources, KeyOf keyOf, std::string_view scratchName, Durability durability,
                 indexfile::NewIndex* index = nullptr);

}  // namespace sorttable

// The key table behind every ordering of the phone book: short keys with the number of
// their record, sorted in memory while the records stay on disk. One machinery serves the
// re-sort by last name and the sorted lists: read the keys in one pass, sort them, write
// the records again in key order.
#pragma once

#include <string_view>
#include <vector>

#include "common/indexfile.h"
#include "common/phonefile.h"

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

// Reads a file of records (the data file unless told) once, front to back, where it lies
// mapped: entry k - 1 holds the key of record k. The record buffer is left alone. A file
// that cannot be opened or read ends the program with the run time's error report.
SortTable ReadKeys(KeyOf keyOf, std::string_view source = phonefile::DataFileName);
// Files of records read as one: the records of each follow those of the one before.
using Sources = std::vector<std::string_view>;
SortTable ReadKeys(KeyOf keyOf, const Sources& sources);

// Sorts the table into key order: byte by byte as unsigned codes over the common length, a
// key that begins the other first, no case folding. Entries with equal keys keep their order.
void ExchangeSort(SortTable& table);

// Whether a written file must survive a crash before the program goes on.
enum class Durability { Synced, Cached };

// Creates the scratch file and writes the records of the source file (the data file unless
// told) to it in the order of the table, which holds each of them once, as ReadKeys built it.
// Source files whose count of records is no longer the table's end the program with error
// 100, nothing written in the place of anything. The scratch file gets the permissions of
// the first source. Given an index, each record's line goes to it as the record goes out;
// the caller commits it.
void WriteInTableOrder(const SortTable& table, std::string_view scratchName, Durability durability,
                       std::string_view source = phonefile::DataFileName);
void WriteInTableOrder(const SortTable& table, std::string_view scratchName, Durability durability,
                       const Sources& sources, indexfile::NewIndex* index = nullptr);

}  // namespace sorttable

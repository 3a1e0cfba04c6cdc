// The name index VELDOR{}.IDX, one line per record in data-file order ("!12   !Smith"),
// its rebuild from the data file, and the lookup of a record by last name or number. The
// screens that ask for a record and report what a lookup found are in recordprompt.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/phonefile.h"
#include "platform/dosfile.h"

namespace indexfile {

// The new index is written here first and renamed over the old one when it is complete.
inline constexpr std::string_view IndexScratchName = "IDXTEMP.$$$";

// What FindRecord answers when no record is found: above every record count.
constexpr phonefile::RecordNumber NoMatch = std::numeric_limits<phonefile::RecordNumber>::max();

// A record number (digits without a leading zero) up to the record count finds that record,
// whatever the names hold; any other text the first record whose last name begins with it,
// capitalised as names are stored; NoMatch when none does. The index is checked against the
// data file before it is trusted, and again whenever either file changed; an index out of
// step is rebuilt when no other program holds the lock, and never followed. Nothing when the
// data or the index file is missing.
std::optional<phonefile::RecordNumber> FindRecord(std::string_view text);
// The same, with `data` opened on the data file the answer is a number of, which another
// program may have put in place of the one the caller had open.
std::optional<phonefile::RecordNumber> FindRecordIn(phonefile::DataFile& data, std::string_view text);

// The line of record k: "!", k, three blanks, "!", the last name as stored, but with a
// blank for each CR or LF in it.
std::string IndexLine(phonefile::RecordNumber k, std::string_view lastName);
// The same into `line`, whose room is used again.
void BuildIndexLine(std::string& line, phonefile::RecordNumber k, std::string_view lastName);

// A new index written under IndexScratchName line by line, from the records of a new data
// file as they go out: the index is ready with the data file, without a second pass over it.
class NewIndex {
 public:
  // Makes the scratch file new, with the permissions of the index it will replace.
  NewIndex();
  // The line of the next record.
  void Add(const phonefile::PhoneRecord& record) { Add(record.LastName.View()); }
  void Add(std::string_view lastName);
  // Makes the lines durable and closes the file.
  void Commit();

 private:
  dosfile::TextFile file_{IndexScratchName};
  std::string line_;
  phonefile::RecordNumber count_ = 0;
};

// The committed NewIndex in the place of VELDOR{}.IDX, once the data file it was written
// with is in place: before, the lookup would find it out of step and rebuild it.
void PutNewIndexInPlace();

// Writes VELDOR{}.IDX anew from the data file, beside the old one and renamed over it when
// it is complete and durable. The caller holds the phone book's lock. False, with nothing
// written, when the data file cannot be opened.
bool RebuildIndex();
// The same from the last names of the data file, opened by the caller.
void RebuildIndex(const phonefile::LastNames& names);

}  // namespace indexfile

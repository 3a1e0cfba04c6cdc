// Small phone books for tests: data files and index files made from last names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/phonefile.h"

namespace records {

phonefile::PhoneRecord Make(std::string_view lastName, std::string_view firstName = "");
// The records as the data file holds them.
std::string Bytes(const std::vector<phonefile::PhoneRecord>& all);
void WriteDataFile(const std::vector<phonefile::PhoneRecord>& all);
// The data file of these records, and the index that a re-sort would leave for them.
void WriteBook(const std::vector<phonefile::PhoneRecord>& all);
// Records with these last names, and their index.
void WritePhoneBook(const std::vector<std::string>& lastNames);
std::vector<phonefile::PhoneRecord> DataFileRecords();
std::vector<std::string> LastNamesInDataFile();
std::vector<std::string> IndexLines();
// The lines of a CR LF text file; a last line without its line end is marked.
std::vector<std::string> TextLines(const std::string& bytes);
// The index lines a re-sort leaves for records with these last names, in this order.
std::vector<std::string> IndexFor(const std::vector<std::string>& lastNames);
// Records whose last names try the index and the order: equal ones, ones alike but for
// case or a code page 437 accent, an empty one, the longest, and damaged ones (a length
// byte past the field, a line end inside).
std::vector<phonefile::PhoneRecord> AwkwardLastNames();
// The records in the re-sort's order: by "0" and the last name cut to 15, byte by byte as
// unsigned codes, equal keys in their order.
std::vector<phonefile::PhoneRecord> SortedByLastName(std::vector<phonefile::PhoneRecord> all);
// The index file is byte for byte what a rebuild from the data file alone writes.
void ExpectIndexAsRebuilt();
// Each name looked up finds the first record of the data file with that last name, or
// nothing when none has it; afterwards the index is in step with the data file.
void ExpectLookupsFind(const std::vector<std::string>& lastNames);

}  // namespace records

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/booklock.h"
#include "platform/runtime.h"
#include "recport/actions.h"
#include "recport/book.h"
#include "recport/charset.h"
#include "recport/csv.h"
#include "recport/messages.h"
#include "recport/vcard.h"

namespace recport {
namespace {

constexpr int LabelWidth = 12;

// A record on its way in, and where it came from.
struct Incoming {
  ImportedRecord imported;
  std::string file;
  int line;
};

// The whole file, or standard input for "-"; nullopt after a complaint.
std::optional<std::string> ReadInput(const std::string& name) {
  const bool standardInput = name == "-";
  std::FILE* stream = standardInput ? stdin : std::fopen(name.c_str(), "rb");
  std::string bytes;
  if (stream != nullptr) {
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) bytes.append(block, got);
  }
  const bool failed = stream == nullptr || std::ferror(stream);
  const int error = errno;
  if (stream != nullptr && !standardInput) std::fclose(stream);
  if (!failed) return bytes;
  Complain("cannot read " + name + ": " + std::strerror(error));
  return std::nullopt;
}

std::string SourceName(const std::string& file) { return file == "-" ? "standard input" : file; }

// Every record of every file, or nullopt after naming the first fault: then nothing is
// imported.
std::optional<std::vector<Incoming>> ReadRecords(const Options& options) {
  std::vector<Incoming> incoming;
  for (const std::string& file : options.files) {
    const std::optional<std::string> bytes = ReadInput(file);
    if (!bytes) return std::nullopt;
    const ReadResult read = options.format == Format::Csv ? csv::ReadRows(*bytes) : vcard::ReadCards(*bytes);
    if (read.error) {
      Complain(SourceName(file) + ", line " + std::to_string(read.error->line) + ": " + read.error->message +
               "; nothing was imported");
      return std::nullopt;
    }
    for (const Contact& contact : read.contacts) incoming.push_back({RecordOf(contact), SourceName(file), contact.line});
  }
  return incoming;
}

std::string Origin(const Incoming& record) { return record.file + ", line " + std::to_string(record.line); }

void ShowRecord(const Incoming& record) {
  Say(Origin(record) + ":");
  for (const FieldInfo& info : Fields()) {
    const std::string value = charset::ToUtf8(info.get(record.imported.record));
    if (value.empty()) continue;
    std::string label(info.label);
    label.resize(LabelWidth, ' ');
    Say("  " + label + value);
  }
}

// How many values were cut, and in which records.
void ReportCuts(const std::vector<Incoming>& records, std::string_view were) {
  std::size_t cut = 0;
  for (const Incoming& record : records) cut += record.imported.cut.size();
  if (cut == 0) return;
  Say(std::to_string(cut) + (cut == 1 ? " value " : " values ") + std::string(were) + " cut to the width of the field:");
  for (const Incoming& record : records) {
    if (record.imported.cut.empty()) continue;
    std::string fields;
    for (Field field : record.imported.cut) {
      fields += (fields.empty() ? "" : ", ") + std::string(InfoOf(field).label) + " (" +
                std::to_string(InfoOf(field).width) + ")";
    }
    const std::string lastName = charset::ToUtf8(record.imported.record.LastName.View());
    Say("  " + Origin(record) + (lastName.empty() ? "" : " (" + lastName + ")") + ": " + fields);
  }
}

std::string RecordCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

void ShowDryRun(const std::vector<Incoming>& records) {
  for (const Incoming& record : records) ShowRecord(record);
  Say("An import would add " + RecordCount(records.size()) + "; nothing was changed.");
  ReportCuts(records, "would be");
}

std::vector<phonefile::PhoneRecord> PhoneRecordsOf(const std::vector<Incoming>& records) {
  std::vector<phonefile::PhoneRecord> all;
  all.reserve(records.size());
  for (const Incoming& record : records) all.push_back(record.imported.record);
  return all;
}

// The data file as it is before the import; nullopt after a complaint, when it is missing
// for another reason than that there is none yet, or damaged.
std::optional<bool> OpenBook(book::Records& book) {
  if (!book.Open()) {
    if (book.LastError() == ENOENT) return false;
    Complain(BookOpenFailure(book.LastError()) + "; nothing was imported");
    return std::nullopt;
  }
  if (book.FragmentBytes() == 0) return true;
  Complain(std::string(phonefile::DataFileName) + " in " + Here() + " is damaged: its size is no whole number of " +
           "records; nothing was imported");
  return std::nullopt;
}

// Appends, sorts, replaces the data file in one step and rebuilds the index.
int ChangeBook(const std::vector<Incoming>& records) {
  book::Records book;
  const std::optional<bool> exists = OpenBook(book);
  if (!exists) return BadInput;
  bool durable = false;
  try {
    book::WriteSortedBook(*exists ? &book : nullptr, PhoneRecordsOf(records));
    durable = book::ReplaceDataFile();
  } catch (const runtime::RunTimeFailure& failure) {
    book::RemoveScratchFiles();
    Complain(runtime::ReportText(failure) + "; nothing was imported");
    return BadInput;
  }
  const int syncError = errno;
  try {
    book::RebuildIndex();
  } catch (const runtime::RunTimeFailure& failure) {
    book::RemoveScratchFiles();
    Complain(runtime::ReportText(failure) + ": the records were imported, but the index was not rebuilt; " +
             "the programs rebuild it when they next look a record up");
    return BadInput;
  }
  if (durable) return Done;
  Complain("the records were imported, but the folder " + Here() + " could not be synced (" +
           std::strerror(syncError) + "): a crash now could still undo the import");
  return BadInput;
}

}  // namespace

int Import(const Options& options) {
  const std::optional<std::vector<Incoming>> records = ReadRecords(options);
  if (!records) return BadInput;
  if (options.dryRun) {
    ShowDryRun(*records);
    return Done;
  }
  if (records->empty()) {
    Say("The files hold no record; the phone book was left as it was.");
    return Done;
  }
  const book::InDirectory directory(options.directory);
  if (!directory.Entered()) {
    Complain("cannot use the directory " + options.directory + ": " + directory.Error() + "; nothing was imported");
    return BadInput;
  }
  std::optional<booklock::ChangeLock> lock;
  try {
    lock.emplace();
  } catch (const runtime::RunTimeFailure& failure) {
    Complain(runtime::ReportText(failure) + "; nothing was imported");
    return BadInput;
  }
  if (!lock->Held()) {
    Complain("another program has the phone book in " + Here() +
             " open for writing; nothing was imported. Try again when it has ended.");
    return BadInput;
  }
  const int result = ChangeBook(*records);
  if (result != Done) return result;
  Say("Imported " + RecordCount(records->size()) + " into " + Here() + ".");
  ReportCuts(*records, "were");
  return Done;
}

}  // namespace recport

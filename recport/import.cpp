#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/booklock.h"
#include "platform/runtime.h"
#include "recport/actions.h"
#include "recport/book.h"
#include "recport/charset.h"
#include "recport/csv.h"
#include "recport/doubles.h"
#include "recport/messages.h"
#include "recport/textinput.h"
#include "recport/vcard.h"

namespace recport {
namespace {

constexpr int LabelWidth = 12;

// A file to import, opened before the phone book's directory becomes current.
struct CloseInput {
  void operator()(std::FILE* stream) const {
    if (stream != stdin) std::fclose(stream);
  }
};
using OpenedFile = std::unique_ptr<std::FILE, CloseInput>;

std::string SourceName(const std::string& file) { return file == "-" ? "standard input" : file; }

// Every file opened, or nullopt after a complaint.
std::optional<std::vector<OpenedFile>> OpenInputs(const Options& options) {
  std::vector<OpenedFile> opened;
  for (const std::string& file : options.files) {
    std::FILE* stream = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
      Complain("cannot read " + file + ": " + std::strerror(errno));
      return std::nullopt;
    }
    opened.emplace_back(stream);
  }
  return opened;
}

// A record on its way in, and where it came from.
struct Incoming {
  ImportedRecord imported;
  std::string_view file;
  int line;
};

std::string Origin(std::string_view file, int line) { return std::string(file) + ", line " + std::to_string(line); }

// A record that had to be changed to fit: where it came from and which fields.
struct Noted {
  std::string origin;
  std::string lastName;
  std::vector<Field> fields;
};

std::string RecordCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

void ListNoted(const std::vector<Noted>& records, bool widths) {
  for (const Noted& record : records) {
    std::string fields;
    for (Field field : record.fields) {
      fields += (fields.empty() ? "" : ", ") + std::string(InfoOf(field).label);
      if (widths) fields += " (" + std::to_string(InfoOf(field).width) + ")";
    }
    Say("  " + record.origin + (record.lastName.empty() ? "" : " (" + record.lastName + ")") + ": " + fields);
  }
}

// What an import or a dry run read, and what it did with it.
class Tally {
 public:
  explicit Tally(bool dryRun) : dryRun_(dryRun) {}

  void Note(const Incoming& record) {
    const std::string origin = Origin(record.file, record.line);
    const std::string lastName = charset::ToUtf8(record.imported.record.LastName.View());
    if (!record.imported.cut.empty()) {
      cutValues_ += record.imported.cut.size();
      cut_.push_back({origin, lastName, record.imported.cut});
    }
    if (!record.imported.lacking.empty()) {
      lackingValues_ += record.imported.lacking.size();
      lacking_.push_back({origin, lastName, record.imported.lacking});
    }
  }
  void Added() { ++added_; }
  void Double() { ++doubles_; }
  std::size_t AddedCount() const { return added_; }
  std::size_t DoubleCount() const { return doubles_; }

  // Characters the code page lacks are kept as "?" rather than the record left out: its
  // number and other fields stay of use, and the list says which names to correct.
  void Report() const {
    if (doubles_ > 0) {
      Say(RecordCount(doubles_) + (doubles_ == 1 ? " is" : " are") + " already in the phone book and " +
          Verb(doubles_) + " skipped (--keep-doubles imports them).");
    }
    if (cutValues_ > 0) {
      Say(std::to_string(cutValues_) + (cutValues_ == 1 ? " value " : " values ") + Verb(cutValues_) +
          " cut to the width of the field:");
      ListNoted(cut_, true);
    }
    if (lackingValues_ > 0) {
      Say(std::to_string(lackingValues_) + (lackingValues_ == 1 ? " value holds" : " values hold") +
          " characters the phone book cannot show; " + (lackingValues_ == 1 ? "it " : "they ") +
          Verb(lackingValues_) + " kept with \"?\" for each:");
      ListNoted(lacking_, false);
    }
  }

 private:
  std::string Verb(std::size_t count) const {
    if (dryRun_) return "would be";
    return count == 1 ? "was" : "were";
  }

  bool dryRun_;
  std::size_t added_ = 0, doubles_ = 0, cutValues_ = 0, lackingValues_ = 0;
  std::vector<Noted> cut_, lacking_;
};

void ShowRecord(const Incoming& record) {
  Say(Origin(record.file, record.line) + ":");
  for (const FieldInfo& info : Fields()) {
    const std::string value = charset::ToUtf8(info.get(record.imported.record));
    if (value.empty()) continue;
    std::string label(info.label);
    label.resize(LabelWidth, ' ');
    Say("  " + label + value);
  }
}

// Each contact of each file through its reader to `take`; false after naming the first
// fault, when nothing may be imported.
bool ReadAll(const Options& options, std::vector<OpenedFile>& inputs,
             const std::function<void(const std::string& file, Contact&&)>& take) {
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::string file = SourceName(options.files[k]);
    ReaderOutput output{[&](Contact&& contact) { take(file, std::move(contact)); },
                        [&](const InputError& notice) { Say(Origin(file, notice.line) + ": " + notice.message); }};
    std::optional<InputError> error;
    if (options.format == Format::Csv) {
      csv::RowStream rows(output);
      error = textinput::ForEachLine(inputs[k].get(), options.encoding, [&](int n, std::string_view text) { rows.Feed(n, text); });
      if (!error) error = textinput::Finished([&] { rows.Finish(); });
    } else {
      vcard::CardStream cards(output, options.encoding);
      error = textinput::ForEachLine(inputs[k].get(), options.encoding, [&](int n, std::string_view text) { cards.Feed(n, text); });
      if (!error) error = textinput::Finished([&] { cards.Finish(); });
    }
    if (!error) continue;
    Complain((error->line == 0 ? "cannot read " + file + ": " : Origin(file, error->line) + ": ") + error->message +
             "; nothing was imported");
    return false;
  }
  return true;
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

// Each record stored, checked against the phone book and the records before it, and
// passed on unless it is a double.
class Intake {
 public:
  Intake(const Options& options, const book::Records* book, Tally& tally) : keepDoubles_(options.keepDoubles), tally_(tally) {
    if (book != nullptr) doubles_.AddBook(*book);
  }

  // The record, or nullopt for a double.
  std::optional<Incoming> Take(const std::string& file, const Contact& contact) {
    Incoming record{RecordOf(contact), file, contact.line};
    if (!keepDoubles_ && !doubles_.Add(record.imported.record)) {
      tally_.Double();
      return std::nullopt;
    }
    tally_.Note(record);
    tally_.Added();
    return record;
  }

 private:
  bool keepDoubles_;
  Tally& tally_;
  DoubleFinder doubles_;
};

int DryRun(const Options& options, std::vector<OpenedFile>& inputs) {
  const book::InDirectory directory(options.directory);
  book::Records book;
  const bool hasBook = directory.Entered() && book.Open() && book.FragmentBytes() == 0;
  Tally tally(true);
  Intake intake(options, hasBook ? &book : nullptr, tally);
  const bool read = ReadAll(options, inputs, [&](const std::string& file, Contact&& contact) {
    if (const std::optional<Incoming> record = intake.Take(file, contact)) ShowRecord(*record);
  });
  if (!read) return BadInput;
  Say("An import would add " + RecordCount(tally.AddedCount()) + "; nothing was changed.");
  tally.Report();
  return Done;
}

// Streams the records into the copy, sorts it and writes its index, replaces the data file
// in one step and then the index.
int ChangeBook(const Options& options, std::vector<OpenedFile>& inputs, Tally& tally) {
  std::optional<book::Records> book(std::in_place);
  const std::optional<bool> exists = OpenBook(*book);
  if (!exists) return BadInput;
  bool durable = false;
  try {
    std::optional<Intake> intake(std::in_place, options, *exists ? &*book : nullptr, tally);
    book::ImportCopy copy(*exists ? &*book : nullptr);
    book.reset();  // known by the keys of its doubles: the sort maps it again at the end
    const bool read = ReadAll(options, inputs, [&](const std::string& file, Contact&& contact) {
      if (const std::optional<Incoming> record = intake->Take(file, contact)) copy.Add(record->imported.record);
    });
    if (!read || tally.AddedCount() == 0) {
      book::RemoveScratchFiles();
      return read ? Done : BadInput;
    }
    intake.reset();  // the keys of the doubles, too
    copy.WriteSorted();
    durable = book::ReplaceDataFile();
  } catch (const runtime::RunTimeFailure& failure) {
    book::RemoveScratchFiles();
    Complain(runtime::ReportText(failure) + "; nothing was imported");
    return BadInput;
  }
  const int syncError = errno;
  try {
    book::ReplaceIndex();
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

void SayNothingAdded(const Tally& tally) {
  if (tally.DoubleCount() == 0) {
    Say("The files hold no record; the phone book was left as it was.");
  } else {
    Say("Every record of the files is already in the phone book; it was left as it was.");
    tally.Report();
  }
}

}  // namespace

int Import(const Options& options) {
  std::optional<std::vector<OpenedFile>> inputs = OpenInputs(options);
  if (!inputs) return BadInput;
  if (options.dryRun) return DryRun(options, *inputs);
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
    const int error = lock->Error();
    Complain(LockRefusal(error) + "; nothing was imported" + (error == 0 ? ". Try again when it has ended." : ""));
    return BadInput;
  }
  Tally tally(false);
  const int result = ChangeBook(options, *inputs, tally);
  if (result != Done) return result;
  if (tally.AddedCount() == 0) {
    SayNothingAdded(tally);
    return Done;
  }
  Say("Imported " + RecordCount(tally.AddedCount()) + " into " + Here() + ".");
  tally.Report();
  return Done;
}

}  // namespace recport

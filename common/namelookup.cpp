#include "common/namelookup.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "common/booklock.h"
#include "common/indexfile.h"
#include "common/sorttable.h"
#include "common/storedtext.h"
#include "platform/dosfile.h"
#include "platform/runtime.h"

namespace namelookup {
namespace {

using fileidentity::Identity;
using phonefile::RecordNumber;

// The text after the key's "!": index lines and keys were cut to 79 characters.
constexpr std::size_t MaxKeyLength = 78;
// The re-sort orders by the first 14 characters of the last name (its key is "0" and the
// name, cut to 15), and keeps the order of names alike in those.
constexpr std::size_t SortedLength = sorttable::SortKey::Capacity - 1;
// File times advance in steps, so a file written in the same step as the check could be
// written again and keep its identity: a verdict is kept only for files last modified a step
// and more before the check began. On Linux's own file systems the step is a clock tick (at
// most 10 ms); a time with no fraction of a second comes from one that stamps whole seconds
// (FAT: two). A write sets the change time with the modification time, so the latter tells;
// the change time stays in the identity, and moves when a tool puts an old time back.
constexpr std::int64_t FineStepNs = 50'000'000;
constexpr std::int64_t CoarseStepNs = 2'000'000'000;
constexpr std::int64_t NsPerSecond = 1'000'000'000;

struct CheckedBook {
  // Mapped: the search reads the names where they lie.
  std::unique_ptr<phonefile::LastNames> names = std::make_unique<phonefile::LastNames>();
  // The names of the book the last check replaced, let go at a quiet moment after a lookup
  // in the new one: the last hold on a large file another program replaced frees it, which
  // takes long, and a caller lets go of its own hold as it opens the new book to look up.
  std::unique_ptr<phonefile::LastNames> replaced;
  bool answered = false;  // a lookup has answered since the check
  std::optional<Identity> data;
  std::optional<Identity> index;
  // As the last check found them before it began: a check ahead does not repeat itself.
  std::optional<Identity> dataSeen;
  std::optional<Identity> indexSeen;
  bool searchable = false;  // in the re-sort's order with no line end in a name
  bool kept = false;        // the index was in step and the verdict holds while the identities do
  bool settling = false;    // in step, but written too lately for the verdict to be kept
};

CheckedBook& Book() {
  static CheckedBook book;
  return book;
}

// ---- The check ------------------------------------------------------------------------

// A missing data or index file ends the check: the lookup answers that the files are
// missing, a check ahead leaves it for the lookup.
struct Missing {};

// The index is a cache of the data file: one line per record, each the line its record gives.
bool IndexInStep(const phonefile::LastNames& names) {
  dosfile::TextFile index(phonefile::IndexFileName);
  if (!index.OpenRead()) throw Missing{};
  std::string line;
  std::string expected;
  RecordNumber k = 0;
  while (index.ReadLine(line)) {
    if (++k > names.Count()) return false;
    indexfile::BuildIndexLine(expected, k, names.Of(k));
    if (line != expected) return false;
  }
  return k == names.Count();
}

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

std::string_view SortedPart(std::string_view name) { return name.substr(0, SortedLength); }

// Whether a binary search over the names finds what the index lines hold: the names in the
// re-sort's order, and none with a line end, which its index line shows as a blank.
bool Searchable(const phonefile::LastNames& names) {
  std::string_view previous;
  for (RecordNumber k = 1; k <= names.Count(); ++k) {
    const std::string_view name = names.Of(k);
    if (name.find_first_of("\r\n") != std::string_view::npos || SortedPart(name) < SortedPart(previous)) return false;
    previous = name;
  }
  return true;
}

// A rebuild changes the phone book, so it needs the lock, and a lookup does not wait for
// it: while another program holds it, or when the index cannot be written (a read-only
// directory, a full disk), the old index stays until a later lookup.
bool RebuildIndexIfFree(const phonefile::LastNames& names) {
  const booklock::ChangeLock lock;
  if (!lock.Held()) return false;
  try {
    indexfile::RebuildIndex(names);
    return true;
  } catch (const runtime::RunTimeFailure&) {
    dosfile::EraseIfPresent(indexfile::IndexScratchName);
    return false;
  }
}

bool Settled(const std::optional<Identity>& file, std::int64_t checkBegan) {
  if (!file) return false;
  const std::int64_t step = file->modifiedNs % NsPerSecond == 0 ? CoarseStepNs : FineStepNs;
  return file->modifiedNs < checkBegan - step;
}

// Maps the data file and checks the index against it. The data file's identity is taken
// before the mapping and after the check: when they differ another program replaced it
// meanwhile, and the answer is given without a known book, so a caller that needs one asks
// again. An index out of step is rebuilt; the answer always comes from the data file.
void Check(CheckedBook& book) {
  const std::int64_t began = fileidentity::NowNs();
  book.kept = false;
  book.settling = false;
  book.data = book.dataSeen = fileidentity::Of(phonefile::DataFileName);
  book.index = book.indexSeen = fileidentity::Of(phonefile::IndexFileName);
  book.answered = false;
  book.replaced = std::exchange(book.names, std::make_unique<phonefile::LastNames>());
  if (!book.names->Open()) throw Missing{};
  bool inStep = IndexInStep(*book.names);
  book.searchable = Searchable(*book.names);
  if (!inStep && RebuildIndexIfFree(*book.names)) {
    inStep = true;
    book.index = fileidentity::Of(phonefile::IndexFileName);
  }
  const bool unchanged = fileidentity::Of(phonefile::DataFileName) == book.data &&
                         fileidentity::Of(phonefile::IndexFileName) == book.index;
  if (!unchanged) book.data.reset();
  const bool settled = Settled(book.data, began) && Settled(book.index, began);
  book.kept = inStep && unchanged && settled;
  book.settling = inStep && unchanged && !settled;
}

// A book another program has just written is checked ahead again once its files settled,
// so that the verdict is kept for the key that follows.
bool SettledSinceCheck(const CheckedBook& book) {
  const std::int64_t now = fileidentity::NowNs();
  return book.settling && Settled(book.data, now) && Settled(book.index, now);
}

bool StillHolds(const CheckedBook& book) {
  return book.kept && fileidentity::Of(phonefile::DataFileName) == book.data &&
         fileidentity::Of(phonefile::IndexFileName) == book.index;
}

// ---- The search -----------------------------------------------------------------------

// Digits without a leading zero, from 1 to the count; 0 for any other text.
RecordNumber AsRecordNumber(std::string_view text, RecordNumber count) {
  if (text.empty() || text.front() == '0') return 0;
  RecordNumber k = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, k);
  if (error != std::errc() || stop != end || k < 1 || k > count) return 0;
  return k;
}

// The names alike in their sorted part stand together, the first of them where a binary
// search puts the key's sorted part; among them the data file's order holds.
RecordNumber FirstInOrder(const phonefile::LastNames& names, std::string_view key) {
  const std::string_view sortedKey = SortedPart(key);
  RecordNumber low = 1;
  RecordNumber high = names.Count() + 1;
  while (low < high) {
    const RecordNumber middle = low + (high - low) / 2;
    if (SortedPart(names.Of(middle)) < sortedKey) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (RecordNumber k = low; k <= names.Count() && SortedPart(names.Of(k)).starts_with(sortedKey); ++k) {
    if (names.Of(k).starts_with(key)) return k;
  }
  return indexfile::NoMatch;
}

// The name as its index line shows it, each line end a blank, begins with the key.
bool ShownNameBegins(std::string_view name, std::string_view key) {
  if (key.size() > name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if ((IsLineEnd(name[i]) ? ' ' : name[i]) != key[i]) return false;
  }
  return true;
}

RecordNumber FirstShown(const phonefile::LastNames& names, std::string_view key) {
  for (RecordNumber k = 1; k <= names.Count(); ++k) {
    if (ShownNameBegins(names.Of(k), key)) return k;
  }
  return indexfile::NoMatch;
}

}  // namespace

Answer Find(std::string_view text) {
  CheckedBook& book = Book();
  try {
    if (!StillHolds(book)) Check(book);
  } catch (const Missing&) {
    book.kept = false;
    return {indexfile::NoMatch, std::nullopt, true};
  }
  book.answered = true;
  const phonefile::LastNames& names = *book.names;
  const std::string key = storedtext::CapitaliseWords(text).substr(0, MaxKeyLength);
  if (const RecordNumber k = AsRecordNumber(key, names.Count()); k != 0) return {k, book.data, false};
  return {book.searchable ? FirstInOrder(names, key) : FirstShown(names, key), book.data, false};
}

void CheckAhead() {
  CheckedBook& book = Book();
  if (StillHolds(book)) return;
  if (fileidentity::Of(phonefile::DataFileName) == book.dataSeen &&
      fileidentity::Of(phonefile::IndexFileName) == book.indexSeen && !SettledSinceCheck(book)) {
    return;
  }
  try {
    Check(book);
  } catch (const Missing&) {
    book.kept = false;
  } catch (const runtime::RunTimeFailure&) {
    book.kept = false;  // the lookup checks again and reports what fails then
  }
}

void WhileIdle() {
  CheckedBook& book = Book();
  if (book.answered) book.replaced.reset();
  CheckAhead();
}

void Forget() {
  CheckedBook& book = Book();
  book.kept = false;
  book.settling = false;
  book.dataSeen.reset();
  book.indexSeen.reset();
}

}  // namespace namelookup

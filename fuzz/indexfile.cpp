// An index file of any bytes beside a good data file, asked for names and record numbers
// through the checked lookup: every answer must be the one the data file itself gives,
// whether the index may be rebuilt or another program holds the phone book's lock.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/booklock.h"
#include "common/indexfile.h"
#include "common/phonefile.h"
#include "common/storedtext.h"
#include "fuzz/support.h"
#include "platform/dosfile.h"

namespace {

// Shared first letters, a name inside another, a doubled name and signs a name may hold.
const std::vector<std::string> LastNames = {"Smithson", "Smith", "Lee", "O'brien", "Smith", "Ng", "Lee Ann", "Adams",
                                            "Mc donald", "Smi", "Zoe", "Brown"};
const std::vector<std::string> Lookups = {"smith", "Smi", "lee", "LEE ANN", "o'brien", "ng", "mc donald", "zoe", "adams",
                                          "nobody", "1", "5", "10", "12", "13", "0", "brown"};

// A record number finds its record; any other text the first record, as the data file
// gives them, whose last name begins with the capitalised text.
phonefile::RecordNumber ExpectedAnswer(std::string_view text) {
  const std::size_t count = LastNames.size();
  for (std::size_t k = 1; k <= count; ++k) {
    if (text == std::to_string(k)) return static_cast<phonefile::RecordNumber>(k);
  }
  const std::string key = storedtext::CapitaliseWords(text);
  for (std::size_t k = 1; k <= count; ++k) {
    if (LastNames[k - 1].starts_with(key)) return static_cast<phonefile::RecordNumber>(k);
  }
  return indexfile::NoMatch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzsupport::EnterEmptyScratchDirectory();
  fuzzsupport::WriteGoodColourFile();
  static const std::string book = fuzzsupport::BookOf(LastNames);
  fuzzsupport::WriteFile(std::string(phonefile::DataFileName), book);
  // The first byte says whether another program holds the lock, so no rebuild may happen.
  booklock::BookLock otherProgram;
  if (data[0] & 1) fuzzsupport::Require(otherProgram.TryLock(), "the lock can be taken");
  const std::string_view index = fuzzsupport::BytesOf(data + 1, size - 1);

  fuzzsupport::StartHeadless({});
  for (const std::string& text : Lookups) {
    fuzzsupport::WriteFile(std::string(phonefile::IndexFileName), index);
    std::optional<phonefile::RecordNumber> found;
    const int exitCode = fuzzsupport::RunProgram([&] { found = indexfile::FindRecord(text); });
    fuzzsupport::Require(exitCode == 0, "a lookup gets through");
    fuzzsupport::Require(found == ExpectedAnswer(text), "the lookup answers the record the data file gives");
  }
  return 0;
}

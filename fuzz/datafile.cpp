// A data file of any bytes, browsed in the record viewer (the list, the letter jump, a record
// in full on its card, the help), then re-sorted by the record editor. No cell may reach the
// terminal as a control byte, and the re-sort must keep every record and leave an index
// that agrees with the data file, or, for a file that ends in a fragment of a record, stop
// with run-time error 100 before it changes anything.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "fuzz/support.h"
#include "platform/keycodes.h"
#include "recedit/resort.h"
#include "recview/recview.h"

namespace {

using phonefile::RecordSize;

constexpr int Down = keycode::Extended(keycode::scan::Down);
constexpr int Up = keycode::Extended(keycode::scan::Up);
constexpr int PgDn = keycode::Extended(keycode::scan::PgDn);
constexpr int PgUp = keycode::Extended(keycode::scan::PgUp);
constexpr int Home = keycode::Extended(keycode::scan::Home);
constexpr int End = keycode::Extended(keycode::scan::End);
constexpr int F1 = keycode::Extended(keycode::scan::F1);

const std::vector<int> BrowseKeys = {Down, PgDn, 'm', End, Up, keycode::Enter, 'x', PgUp, F1, 'x', Home, 'z', keycode::Esc};

// The whole records of a data file, sorted so that two files can be compared as sets.
std::vector<std::string> RecordsAsSet(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + RecordSize <= bytes.size(); at += RecordSize) records.push_back(bytes.substr(at, RecordSize));
  std::sort(records.begin(), records.end());
  return records;
}

std::vector<std::string> IndexLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  fuzzsupport::Require(start == bytes.size(), "the index ends with a whole line");
  return lines;
}

void RequireIndexAgrees(const std::string& data) {
  const std::vector<std::string> lines = IndexLines(fuzzsupport::ReadFile(std::string(phonefile::IndexFileName)));
  fuzzsupport::Require(lines.size() == data.size() / RecordSize, "the index has one line per record");
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    phonefile::PhoneRecord record;
    std::copy_n(data.data() + (k - 1) * RecordSize, RecordSize, reinterpret_cast<char*>(&record));
    fuzzsupport::Require(lines[k - 1] == indexfile::IndexLine(static_cast<phonefile::RecordNumber>(k), record.LastName.View()),
                         "each index line is its record's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::EnterEmptyScratchDirectory();
  fuzzsupport::WriteGoodColourFile();
  const std::string original(fuzzsupport::BytesOf(data, size));
  fuzzsupport::WriteFile(std::string(phonefile::DataFileName), original);

  headless::Screen& browsed = fuzzsupport::StartHeadless(BrowseKeys);
  fuzzsupport::RunProgram([] { launch::RunFrame(recview::Program(), {"B"}); });
  fuzzsupport::RequireNoControlBytesReachTheTerminal(browsed);

  headless::Screen& sorted = fuzzsupport::StartHeadless({'x'});
  const int exitCode = fuzzsupport::RunProgram(recedit::ResortByLastName);
  fuzzsupport::RequireNoControlBytesReachTheTerminal(sorted);
  const std::string result = fuzzsupport::ReadFile(std::string(phonefile::DataFileName));
  if (original.size() % RecordSize != 0) {
    // A fragment after the last record stops the re-sort as the PC's run time stopped it.
    fuzzsupport::Require(exitCode == 100 && result == original, "a fragment stops the re-sort before it changes anything");
    return 0;
  }
  fuzzsupport::Require(exitCode == 0, "the re-sort gets through");
  fuzzsupport::Require(RecordsAsSet(result) == RecordsAsSet(original), "the re-sort keeps every record");
  RequireIndexAgrees(result);
  return 0;
}

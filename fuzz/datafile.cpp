// A data file of any bytes, browsed in the record viewer (the list, the letter jump, a record
// in full on its card, the help), then re-sorted by the record editor. No cell may reach the
// terminal as a control byte, and the re-sort must keep every record and leave an index
// that agrees with the data file, or, for a file that ends in a fragment of a record, stop
// with run-time error 100 before it changes anything.
#include <cstdint>
#include <string>
#include <vector>

#include "common/launch.h"
#include "common/phonefile.h"
#include "fuzz/support.h"
#include "recedit/resort.h"
#include "recview/recview.h"
#include "tests/support/keys.h"

namespace {

using keys::Down, keys::End, keys::Enter, keys::Esc, keys::F1, keys::Home, keys::PgDn, keys::PgUp, keys::Up;
using phonefile::RecordSize;

const std::vector<int> BrowseKeys = {Down, PgDn, 'm', End, Up, Enter, 'x', PgUp, F1, 'x', Home, 'z', Esc};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::EnterEmptyScratchDirectory();
  fuzzsupport::WriteGoodColourFile();
  const std::string original(fuzzsupport::BytesOf(data, size));
  fuzzsupport::WriteFile(std::string(phonefile::DataFileName), original);

  fuzzsupport::Screen& browsed = fuzzsupport::StartHeadless(BrowseKeys);
  fuzzsupport::RunProgram([] { launch::RunFrame(recview::Program(), {"%B"}); });
  fuzzsupport::RequireNoControlBytesReachTheTerminal(browsed);

  fuzzsupport::Screen& sorted = fuzzsupport::StartHeadless({'x'});
  const int exitCode = fuzzsupport::RunProgram(recedit::ResortByLastName);
  fuzzsupport::RequireNoControlBytesReachTheTerminal(sorted);
  const std::string result = fuzzsupport::ReadFile(std::string(phonefile::DataFileName));
  if (original.size() % RecordSize != 0) {
    // A fragment after the last record stops the re-sort as the PC's run time stopped it.
    fuzzsupport::Require(exitCode == 100 && result == original, "a fragment stops the re-sort before it changes anything");
    return 0;
  }
  fuzzsupport::Require(exitCode == 0, "the re-sort gets through");
  fuzzsupport::Require(fuzzsupport::RecordsAsSet(result) == fuzzsupport::RecordsAsSet(original), "the re-sort keeps every record");
  fuzzsupport::Require(fuzzsupport::ReadFile(std::string(phonefile::IndexFileName)) == fuzzsupport::IndexFor(result),
                       "the index agrees with the data file");
  return 0;
}

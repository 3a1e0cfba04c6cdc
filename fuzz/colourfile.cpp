// A colour file of any bytes, read by the screens of the three programs that show it and by
// the menu's colour chooser, then written by the menu. No cell may reach the terminal as a
// control byte; the menu's write must keep every byte it does not own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/launch.h"
#include "common/phonefile.h"
#include "fuzz/support.h"
#include "recedit/recedit.h"
#include "recsort/recsort.h"
#include "recview/recview.h"
#include "tests/support/keys.h"
#include "veldorin/colourfile.h"

namespace {

using keys::Down;
using keys::Esc;
using keys::F1;
constexpr std::size_t MarkRecordEnd = 18 * colourfile::RecordSize;

// The menu owns the colour words of slots 13 to 17 and record 18, its mark.
bool MenuOwns(std::size_t at) {
  const std::size_t record = at / colourfile::RecordSize + 1;
  const std::size_t inRecord = at % colourfile::RecordSize;
  return record == 18 || (record >= 13 && record <= 17 && inRecord < 2);
}

void RunAndCheck(const launch::Program& program, const std::string& launchSwitch, const std::vector<int>& keys) {
  fuzzsupport::Screen& screen = fuzzsupport::StartHeadless(keys);
  fuzzsupport::RunProgram([&] { launch::RunFrame(program, {launchSwitch}); });
  fuzzsupport::RequireNoControlBytesReachTheTerminal(screen);
}

void RequireMenuWriteKeepsForeignBytes(const std::string& before) {
  const colourfile::State state = colourfile::Inspect();
  for (int setting = 0; setting < colourfile::SettingCount; ++setting) {
    fuzzsupport::Require(colourfile::Allows(setting, state.colours[setting]), "the chooser offers only allowed colours");
  }
  fuzzsupport::Require(colourfile::Write(state.colours) == 0, "the menu writes the colour file");
  const std::string after = fuzzsupport::ReadFile(std::string(colourfile::FileName));
  fuzzsupport::Require(after.size() == std::max(before.size(), MarkRecordEnd), "the write keeps the file's length");
  for (std::size_t at = 0; at < before.size(); ++at) {
    fuzzsupport::Require(MenuOwns(at) || after[at] == before[at], "the write keeps every byte the menu does not own");
  }
  const colourfile::State written = colourfile::Inspect();
  fuzzsupport::Require(written.condition == colourfile::Condition::Ours && written.colours == state.colours,
                       "the written file reads back as the menu's, with its colours");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::EnterEmptyScratchDirectory();
  static const std::string book = fuzzsupport::BookOf({"Adams", "Brown", "Clark"});
  fuzzsupport::WriteFile(std::string(phonefile::DataFileName), book);
  const std::string colours(fuzzsupport::BytesOf(data, size));
  fuzzsupport::WriteFile(std::string(colourfile::FileName), colours);

  RunAndCheck(recview::Program(), "%B", {Down, F1, 'x', keys::Enter, 'x', Esc});
  RunAndCheck(recedit::Program(), "%E", {Esc});
  RunAndCheck(recsort::Program(), "%S", {F1, 'x', Esc});
  RequireMenuWriteKeepsForeignBytes(colours);
  return 0;
}

#include "recedit/resort.h"

#include "common/dialogs.h"
#include "common/indexfile.h"
#include "common/screen.h"
#include "common/sorttable.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace recedit {
namespace {

using namespace pccolour;

bool CanOpen(std::string_view name) {
  phonefile::DataFile file(name, phonefile::Access::ReadOnly);
  return file.Open();
}

void ShowCompletedWindow() {
  windows::OpenWindow(25, 13, 55, 16, LightGrey, Blue, screen::DoubleFrame);
  console::TextBackground(Blue);
  console::TextColor(LightCyan);
  console::WriteAt(32, 14, "Sorting completed.");
  console::TextColor(White);
  console::WriteAt(32, 15, "  Press Any key ...");
}

}  // namespace

bool ReplaceDataFile() {
  if (!CanOpen(phonefile::DataFileName)) console::WriteLine(" Can't Find " + std::string(phonefile::DataFileName) + ". . .");
  if (!CanOpen(phonefile::TempFileName)) {
    console::WriteLine(" Can't Find " + std::string(phonefile::TempFileName) + ". . .");
    return false;
  }
  // One atomic step: a stop at any moment leaves either the old or the new data file whole.
  dosfile::RenameOrFail(phonefile::TempFileName, phonefile::DataFileName);
  return true;
}

void ResortByLastName() {
  dialogs::ShowBusyWindow(Blue, "Sorting files");
  // Both files durable before they replace anything; the index follows the data file, so a
  // stop between the two renames leaves an index the lookup finds out of step.
  indexfile::NewIndex index;
  sorttable::WriteSorted({phonefile::DataFileName}, sorttable::LastNameKey, phonefile::TempFileName,
                         sorttable::Durability::Synced, &index);
  index.Commit();
  if (ReplaceDataFile()) {
    indexfile::PutNewIndexInPlace();
  } else {
    // The new index is not that of the data file in place: it is made from that one.
    dosfile::EraseIfPresent(indexfile::IndexScratchName);
    if (!indexfile::RebuildIndex()) dialogs::CriticalErrorBox();
  }
  timer::Delay(100);
  ShowCompletedWindow();
  keyboard::ReadKey();
  windows::FillArea(1, 1, 80, 24, Green, Black, 0);
  console::TextColor(Yellow);
  console::TextBackground(Black);
}

}  // namespace recedit

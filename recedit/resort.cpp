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

// Opens a file the program does not test the open of: a failure is the run time's report.
void OpenOrFail(phonefile::DataFile& file) {
  if (file.Open()) return;
  runtime::RunTimeError(runtime::ErrorNumberFor(file.LastError(), runtime::FileNotFound), "Open", file.Name());
}

bool CanOpen(std::string_view name) {
  phonefile::DataFile file(name);
  return file.Open();
}

// "0" and the last name: only its first fourteen characters take part in the order.
sorttable::SortKey LastNameKey(const phonefile::PhoneRecord& record) {
  sorttable::SortKey key;
  key.Assign("0" + record.LastName.Text());
  return key;
}

sorttable::SortTable ReadKeys() {
  phonefile::DataFile data;
  OpenOrFail(data);
  sorttable::SortTable table;
  for (phonefile::RecordNumber k = 1; !data.AtEnd(); ++k) {
    data.ReadRecord();
    table.push_back({LastNameKey(phonefile::RecordBuffer()), k});
  }
  data.Close();
  return table;
}

// Writes the records in table order to the scratch file, durable before it replaces anything.
void WriteScratchFile(const sorttable::SortTable& table) {
  phonefile::DataFile data;
  OpenOrFail(data);
  phonefile::DataFile scratch(phonefile::TempFileName);
  scratch.Create();
  for (const sorttable::SortEntry& entry : table) {
    data.Seek(entry.record);
    data.ReadRecord();
    scratch.WriteRecord();
  }
  scratch.Commit();
  scratch.Close();
  data.Close();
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

void ReplaceDataFile() {
  if (!CanOpen(phonefile::DataFileName)) console::WriteLine(" Can't Find " + std::string(phonefile::DataFileName) + ". . .");
  if (!CanOpen(phonefile::TempFileName)) {
    console::WriteLine(" Can't Find " + std::string(phonefile::TempFileName) + ". . .");
    return;
  }
  // One atomic step: a stop at any moment leaves either the old or the new data file whole.
  dosfile::Rename(phonefile::TempFileName, phonefile::DataFileName);
}

void ResortByLastName() {
  dialogs::ShowBusyWindow(Blue, "Sorting files");
  sorttable::SortTable table = ReadKeys();
  sorttable::ExchangeSort(table);
  WriteScratchFile(table);
  ReplaceDataFile();
  timer::Delay(100);
  indexfile::RebuildIndex();
  ShowCompletedWindow();
  keyboard::ReadKey();
  windows::FillArea(1, 1, 80, 24, Green, Black, 0);
  console::TextColor(Yellow);
  console::TextBackground(Black);
}

}  // namespace recedit

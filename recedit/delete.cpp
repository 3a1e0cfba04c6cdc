// The delete screen. The data file is replaced only by a complete, durable copy without the
// record, in one rename, so a stop at any moment leaves the old or the new file whole.
#include "recedit/actions.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/recordprompt.h"
#include "common/phonefile.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "recedit/pickrecord.h"
#include "recedit/resort.h"

namespace recedit {
namespace {

using namespace pccolour;
constexpr int QuestionRow = 16;

constexpr std::string_view DeleteQuestion = "        Delete this entry?  ";

// Records copied in one step, about 300 KB: a system call per record would cost more than
// the copy.
constexpr phonefile::RecordNumber ChunkRecords = 1024;

// Every record but the doomed one, in data-file order. A file cut short meanwhile by another
// program ends the copy with error 100.
void CopyAllBut(phonefile::DataFile& data, phonefile::DataFile& copy, phonefile::RecordNumber doomed) {
  const phonefile::RecordNumber count = data.RecordCount();
  std::vector<phonefile::PhoneRecord> chunk(static_cast<std::size_t>(ChunkRecords));
  for (phonefile::RecordNumber first = 1; first <= count; first += ChunkRecords) {
    const phonefile::RecordNumber wanted = std::min(ChunkRecords, count - first + 1);
    if (data.ReadRecordsAt(first, chunk.data(), wanted) != wanted) {
      runtime::RunTimeError(runtime::ReadFailed, "Read", data.Name());
    }
    const auto end = chunk.begin() + wanted;
    auto kept = end;
    if (doomed >= first && doomed < first + wanted) {
      const auto gone = chunk.begin() + (doomed - first);
      kept = std::move(gone + 1, end, gone);
    }
    copy.WriteRecords(chunk.data(), static_cast<std::size_t>(kept - chunk.begin()));
  }
}

}  // namespace

void DeleteRecord() {
  phonefile::DataFile data;
  const phonefile::RecordNumber doomed = PickRecord(recordprompt::DeletePrompt(), data, Green, Black);
  dialogs::ConfirmBox(QuestionRow, DeleteQuestion);
  EndUnlessConfirmed(data);

  phonefile::DataFile copy(phonefile::TempFileName);
  copy.CreateScratch(phonefile::BookPermissions());
  copy.WriteBackAsWritten();
  dialogs::ShowBusyWindow(Red, "Deleting Record");
  CopyAllBut(data, copy, doomed);
  copy.Commit();
  data.Close();
  copy.Close();
  colours::CloseColourFile();
  ReplaceDataFile();
  ResortByLastName();
  runtime::EndProgram(0);
}

}  // namespace recedit

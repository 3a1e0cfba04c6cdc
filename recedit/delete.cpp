// The delete screen. The data file is replaced only by a complete, durable copy without the
// record, in one rename, so a stop at any moment leaves the old or the new file whole.
#include "recedit/actions.h"

#include <cstdint>
#include <string_view>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/indexfile.h"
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

// Every record but the doomed one, in data-file order.
void CopyAllBut(phonefile::DataFile& data, phonefile::DataFile& copy, phonefile::RecordNumber doomed) {
  const phonefile::RecordNumber count = data.RecordCount();
  data.Seek(1);
  phonefile::PhoneRecord record;
  for (phonefile::RecordNumber k = 1; k <= count; ++k) {
    data.ReadRecord(record);
    if (k != doomed) copy.WriteRecord(record);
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

#include "recedit/pickrecord.h"

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/recordcard.h"
#include "common/scrutil.h"
#include "platform/runtime.h"

namespace recedit {
namespace {

constexpr int LightGrey = 7, White = 15;
constexpr int CardTop = 3;
constexpr int SingleFrame = 1;

}  // namespace

phonefile::RecordNumber PickRecord(const indexfile::Prompt& prompt, phonefile::DataFile& data, int cardColour,
                                   int labelColour) {
  const phonefile::RecordNumber picked = indexfile::AskForRecord(prompt, data);
  data.Seek(picked);
  data.ReadRecord();
  scrutil::PaintRow(25, LightGrey);
  recordcard::ShowRecordCard(picked, CardTop, SingleFrame, cardColour, White, labelColour);
  return picked;
}

void EndUnlessConfirmed(phonefile::DataFile& data) {
  if (dialogs::AskFolded()) return;
  data.Close();
  colours::CloseColourFile();
  runtime::EndProgram(0);
}

}  // namespace recedit

/*
 * PickRecord reads the chosen record into the shared record buffer before the card is drawn, and
 * the caller then puts its question on the screen. EndUnlessConfirmed handles the answer to that
 * question.
 */
#include "recedit/pickrecord.h"

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/recordcard.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"

namespace recedit {
namespace {

// Screen row of the card's top edge.
constexpr int CardTop = 3;

}  // namespace

phonefile::RecordNumber PickRecord(const recordprompt::Prompt& prompt, phonefile::DataFile& data, int cardColour,
                                   int labelColour) {
  const phonefile::RecordNumber picked = recordprompt::AskForRecord(prompt, data);
  // The read takes the record the file is positioned at, so the seek must come first.
  data.Seek(picked);
  data.ReadRecord(phonefile::RecordBuffer());
  scrutil::PaintRow(25, pccolour::LightGrey);
  recordcard::ShowRecordCard(picked, CardTop, screen::SingleFrame, cardColour, pccolour::White, labelColour);
  return picked;
}

void EndUnlessConfirmed(phonefile::DataFile& data) {
  // Only a Yes returns to the caller; a No shuts both files before the program ends.
  if (dialogs::AskFolded()) return;
  data.Close();
  colours::CloseColourFile();
  runtime::EndProgram(0);
}

}  // namespace recedit

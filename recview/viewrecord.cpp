// One record in full, opened from the browse list with Ins or Enter.
#include "common/recordcard.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/pccolours.h"
#include "recview/browse.h"

namespace recview {
namespace {

using namespace pccolour;

constexpr int CardTop = 5;
constexpr int PromptRow = 24;

}  // namespace

void ViewRecord(phonefile::DataFile& data, phonefile::RecordNumber current) {
  console::ClrScr();
  windows::OpenWindow(1, 1, 80, 25, White, Blue, screen::BlankFrame);
  scrutil::CentreText(1, White, Blue, "V I E W     A      R E C O R D");
  scrutil::ShowText(27, PromptRow, Yellow, Blue, "Press any key to return . . .");
  data.Seek(current);
  data.ReadRecord(phonefile::RecordBuffer());
  recordcard::ShowRecordCard(current, CardTop, screen::BlankFrame, Blue, White, LightRed);
  console::GotoXY(57, PromptRow);
  // The folded read takes an extended key whole, so nothing of it reaches the list.
  scrutil::ReadKeyFolded();
}

}  // namespace recview

// The browse action, and the choice of list loop both actions make.
#include <algorithm>

#include "common/dialogs.h"
#include "common/windows.h"
#include "platform/console.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "recview/actions.h"
#include "recview/browse.h"

namespace recview {

void BrowseFrom(BrowseList list) {
  if (list.count <= PageRows) {
    SinglePageList(list);
    return;
  }
  PagedList(list);
  runtime::EndProgram(0);
}

void BrowseRecords() {
  console::ClrScr();
  phonefile::DataFile data(phonefile::DataFileName, phonefile::Access::ReadOnly);
  if (!data.Open()) dialogs::CriticalErrorBox();
  const phonefile::RecordNumber count = data.RecordCount();
  if (count == 0) {
    windows::FillArea(1, 1, 80, 25, pccolour::White, pccolour::Blue, 0);
    dialogs::NoDataBox(10);
  }
  // A page-long list starts on its last record; a longer one on the last row of its first page.
  BrowseFrom({data, count, std::min(count, phonefile::RecordNumber{PageRows})});
}

}  // namespace recview

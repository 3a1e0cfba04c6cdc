// The search action: the record prompt, then the browse list at the record found.
#include "common/indexfile.h"
#include "recview/actions.h"
#include "recview/browse.h"

namespace recview {

void SearchRecord() {
  phonefile::DataFile data(phonefile::DataFileName, phonefile::Access::ReadOnly);
  const phonefile::RecordNumber found = indexfile::AskForRecord(indexfile::SearchPrompt(), data);
  BrowseFrom({data, data.RecordCount(), found});
}

}  // namespace recview

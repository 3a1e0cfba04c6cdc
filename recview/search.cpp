// The search action: the record prompt, then the browse list at the record found.
#include "common/recordprompt.h"
#include "recview/actions.h"
#include "recview/browse.h"

namespace recview {

void SearchRecord() {
  phonefile::DataFile data(phonefile::DataFileName, phonefile::Access::ReadOnly);
  const phonefile::RecordNumber found = recordprompt::AskForRecord(recordprompt::SearchPrompt(), data);
  BrowseFrom({data, data.RecordCount(), found});
}

}  // namespace recview

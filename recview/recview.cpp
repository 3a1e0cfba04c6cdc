#include "recview/recview.h"

#include "common/phonefile.h"
#include "recview/actions.h"

namespace recview {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {{'B', phonefile::OpenPhoneFiles, BrowseRecords}, {'G', phonefile::OpenPhoneFiles, SearchRecord}},
  };
  return program;
}

}  // namespace recview

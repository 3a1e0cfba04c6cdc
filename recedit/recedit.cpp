#include "recedit/recedit.h"

#include "common/phonefile.h"
#include "recedit/actions.h"

namespace recedit {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {
          {'A', phonefile::OpenPhoneFiles, InsertRecords},
          {'D', phonefile::OpenPhoneFiles, DeleteRecord},
          {'E', phonefile::OpenPhoneFiles, EditRecord},
      },
  };
  return program;
}

}  // namespace recedit

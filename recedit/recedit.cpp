#include "recedit/recedit.h"

#include "common/fieldedit.h"
#include "common/phonefile.h"
#include "common/screen.h"
#include "common/windows.h"
#include "platform/console.h"
#include "recedit/actions.h"

namespace recedit {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {console::Start, screen::DetectDisplay, windows::Start, fieldedit::ResetFieldChars},
      {
          {'A', phonefile::OpenPhoneFiles, InsertRecords},
          {'D', phonefile::OpenPhoneFiles, DeleteRecord},
          {'E', phonefile::OpenPhoneFiles, EditRecord},
      },
  };
  return program;
}

}  // namespace recedit

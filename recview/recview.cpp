#include "recview/recview.h"

#include "common/fieldedit.h"
#include "common/screen.h"
#include "common/windows.h"
#include "platform/console.h"

namespace recview {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {console::Start, screen::DetectDisplay, windows::Start, fieldedit::ResetFieldChars},
      {},
  };
  return program;
}

}  // namespace recview

#include "recsort/recsort.h"

#include "common/screen.h"
#include "common/windows.h"
#include "platform/console.h"

namespace recsort {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE ",
      {console::Start, screen::DetectDisplay, windows::Start},
      {},
  };
  return program;
}

}  // namespace recsort

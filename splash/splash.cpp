#include "splash/splash.h"

#include "platform/console.h"

namespace splash {

const launch::Program& Program() {
  static const launch::Program program{
      "Graphics file used by VELDORIN.EXE  ",
      {console::Start},
      {},
  };
  return program;
}

}  // namespace splash

#include "splash/splash.h"

namespace splash {

const launch::Program& Program() {
  static const launch::Program program{
      "Graphics file used by VELDORIN.EXE  ",
      {},
  };
  return program;
}

}  // namespace splash

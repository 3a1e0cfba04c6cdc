#include "recsort/recsort.h"

#include "common/phonefile.h"

namespace recsort {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE ",
      {{'S', phonefile::CheckDataFile, nullptr}},
  };
  return program;
}

}  // namespace recsort

#include "recsort/recsort.h"

#include "common/phonefile.h"
#include "recsort/actions.h"

namespace recsort {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE ",
      {{'S', phonefile::CheckDataFile, SortMenuScreen}},
  };
  return program;
}

}  // namespace recsort

#include "recsort/recsort.h"

#include "common/filechecks.h"
#include "common/phonefile.h"
#include "recsort/actions.h"

namespace recsort {
namespace {

// The sorts write scratch and list files beside the phone book: the lock comes first.
void LockAndCheckDataFile() {
  filechecks::LockPhoneBook();
  filechecks::CheckDataFile();
}

}  // namespace

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE ",
      {{'S', LockAndCheckDataFile, SortMenuScreen}},
  };
  return program;
}

}  // namespace recsort

#include "recedit/recedit.h"

#include "common/filechecks.h"
#include "common/phonefile.h"
#include "recedit/actions.h"

namespace recedit {
namespace {

// Every action changes the phone book: the lock comes before any file is looked at.
void LockAndOpenPhoneFiles() {
  filechecks::LockPhoneBook();
  filechecks::OpenPhoneFiles();
}

}  // namespace

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {
          {'A', LockAndOpenPhoneFiles, InsertRecords},
          {'D', LockAndOpenPhoneFiles, DeleteRecord},
          {'E', LockAndOpenPhoneFiles, EditRecord},
      },
  };
  return program;
}

}  // namespace recedit

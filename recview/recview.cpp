#include "recview/recview.h"

#include "common/filechecks.h"
#include "common/phonefile.h"
#include "recview/actions.h"

namespace recview {
namespace {

// The viewer only reads: a phone book the user may not change can still be browsed.
void OpenPhoneFilesToRead() { filechecks::OpenPhoneFiles(phonefile::Access::ReadOnly); }

}  // namespace

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {{'B', OpenPhoneFilesToRead, BrowseRecords}, {'G', OpenPhoneFilesToRead, SearchRecord}},
  };
  return program;
}

}  // namespace recview

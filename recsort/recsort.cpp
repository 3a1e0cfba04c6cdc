#include "recsort/recsort.h"

#include "common/phonefile.h"
#include "platform/printer/printers.h"
#include "recsort/actions.h"

namespace recsort {
namespace {

// The printer channel opens at program start; a CUPS job starts only when printing does.
void OpenPrinterChannel() { platform::Printers::Install(printers::MakeConfiguredPrinter()); }

}  // namespace

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE ",
      {{'S', phonefile::CheckDataFile, SortMenuScreen}},
      OpenPrinterChannel,
  };
  return program;
}

}  // namespace recsort

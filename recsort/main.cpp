#include "platform/printer/printers.h"
#include "recsort/recsort.h"

// The printer channel opens at program start, as the printer chosen by VELDOR_PRINTER; a
// CUPS job starts only when printing does.
int main(int argc, char** argv) {
  platform::Printers::Install(printers::MakeConfiguredPrinter());
  return launch::Main(recsort::Program(), argc, argv);
}

// vCard files of any bytes through the importer.
#include "fuzz/importcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  importcheck::ImportAndCheck(data, size, "--vcard", "in.vcf");
  return 0;
}

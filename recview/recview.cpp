#include "recview/recview.h"

#include "common/phonefile.h"

namespace recview {

const launch::Program& Program() {
  static const launch::Program program{
      "File used by VELDORIN.EXE  ",
      {{'B', phonefile::OpenPhoneFiles, nullptr}, {'G', phonefile::OpenPhoneFiles, nullptr}},
  };
  return program;
}

}  // namespace recview

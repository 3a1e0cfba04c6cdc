// What the tests of recport share: recport run as the shell runs it, in the scratch
// directory, with what it printed kept.
#pragma once

#include <string>
#include <vector>

#include "recport/recport.h"
#include "tests/support/screentest.h"

namespace support {

class RecportFixture : public ScreenTest {
 protected:
  // Runs recport; what it printed is kept in out and err.
  int Recport(const std::vector<std::string>& arguments) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = recport::Run(arguments);
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return code;
  }

  std::string out;
  std::string err;
};

}  // namespace support

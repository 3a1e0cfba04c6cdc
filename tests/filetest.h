// What the file tests share: the report line of a run-time error, and a fixture that turns
// injected file failures off after each test.
#pragma once

#include <functional>
#include <string>

#include "platform/dosfile.h"
#include "platform/runtime.h"
#include "tests/support.h"

namespace filetest {

// The report line of the run-time error that ends the action; empty when it returns.
inline std::string ReportOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const runtime::RunTimeFailure& failure) {
    return runtime::ReportText(failure);
  }
  return {};
}

class FileTest : public support::ScreenTest {
 protected:
  void TearDown() override {
    dosfile::FailOperation(0);
    ScreenTest::TearDown();
  }
};

}  // namespace filetest

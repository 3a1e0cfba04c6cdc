// What the file tests share: the report line of a run-time error.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime.h"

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

}  // namespace filetest

// The sort and print program: sorted lists of the records, printed.
#pragma once

#include "common/launch.h"

namespace recsort {

const launch::Program& Program();

}  // namespace recsort

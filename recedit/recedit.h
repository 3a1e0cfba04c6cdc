// The record editor: inserts, deletes and edits records.
#pragma once

#include "common/launch.h"

namespace recedit {

const launch::Program& Program();

}  // namespace recedit

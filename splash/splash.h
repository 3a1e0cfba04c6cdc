// The title screen.
#pragma once

#include "common/launch.h"

namespace splash {

const launch::Program& Program();

}  // namespace splash

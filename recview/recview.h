// The record viewer: browses, shows and searches records.
#pragma once

#include "common/launch.h"

namespace recview {

const launch::Program& Program();

}  // namespace recview

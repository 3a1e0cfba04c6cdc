// The user's terminal as the device: video memory shown through ncursesw, keys decoded
// into PC codes.
#pragma once

#include <memory>

#include "platform/device.h"

namespace platform {

std::unique_ptr<Device> MakeTerminal();

}  // namespace platform

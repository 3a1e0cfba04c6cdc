// The user's terminal as the device: video memory shown through ncursesw, keys decoded
// into PC codes.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/device.h"

namespace platform {

// The terminal on standard input and output.
std::unique_ptr<Device> MakeTerminal();
// The terminal on other streams (a pseudo-terminal, say), of the type TERM names.
std::unique_ptr<Device> MakeTerminal(std::FILE* input, std::FILE* output);

}  // namespace platform

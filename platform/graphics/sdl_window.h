// The graphics screen as a desktop window of 640 x 480 through SDL2.
#pragma once

#include <memory>

#include "platform/graphics.h"

namespace graphics {

// Opens only on a real display (X11 or Wayland) unless SDL_VIDEODRIVER names a driver:
// without a desktop it fails rather than open a window nobody sees.
std::unique_ptr<platform::GraphicsScreen> MakeSdlWindow();

}  // namespace graphics

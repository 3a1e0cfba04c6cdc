// Straight lines on the frame.
#pragma once

#include "platform/graphics.h"

namespace graphics {

// A solid line one pixel wide from (x1, y1) to (x2, y2), both ends included; what falls
// outside the frame is not drawn.
void DrawLine(platform::Frame& frame, int x1, int y1, int x2, int y2, int colour);

}  // namespace graphics

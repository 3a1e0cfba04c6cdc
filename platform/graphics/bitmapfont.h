// The built-in 8 x 8 font: the text of the graphics screen when no stroked font is loaded.
#pragma once

#include <string_view>

#include "platform/graphics.h"

namespace graphics {

constexpr int BitmapCell = 8;  // every character is 8 x 8 pixels at size 1

// Draws text with its top left corner at (x, y), each pixel of the font `size` pixels
// square. Characters outside printable ASCII leave their cell blank.
void DrawBitmapText(platform::Frame& frame, int x, int y, std::string_view text, int size, int colour);

}  // namespace graphics

// A picture of PC colours as the escape sequences that show it inside a terminal: the
// kitty graphics protocol, or sixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace graphics {

struct Picture {
  int width;
  int height;
  std::vector<std::uint8_t> colours;  // PC colours 0-15, row after row
};

// The frame as the user sees it.
Picture PictureOf(const platform::Frame& frame);

// The picture made smaller, where it is larger than width x height pixels, to fit them with
// its proportions kept: each pixel shown is the nearest of the picture's, so the colours
// stay the sixteen. A size of 0 (not known) leaves it as it is.
Picture Fitted(const Picture& picture, int width, int height);

// Transmits the picture as image `imageId` and places it at the cursor, which stays where it
// is; the terminal is asked not to answer. The pixels go as RGB, compressed with zlib and in
// base64, in chunks of at most 4096 characters.
std::string KittyPicture(const Picture& picture, int imageId);
// Deletes image `imageId` and frees its data.
std::string KittyDelete(int imageId);

// The picture in sixel, through libsixel, with the sixteen PC colours as its palette.
std::string SixelPicture(const Picture& picture);

}  // namespace graphics

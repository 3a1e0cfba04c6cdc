// The graphics screen: one picture of 640 x 480 pixels in the sixteen PC colours, shown in
// a window or inside the terminal, and a key awaited on it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend.h"

namespace platform {

struct Frame {
  static constexpr int Width = 640;
  static constexpr int Height = 480;
  std::array<std::uint8_t, Width * Height> pixels{};  // PC colour 0-15, row after row
};

class GraphicsScreen {
 public:
  virtual ~GraphicsScreen() = default;
  // Shows the frame; false when there is no graphics screen to show it on.
  virtual bool Show(const Frame& frame) = 0;
  // Waits for a key on the shown frame (keycode: a character code, or
  // keycode::Extended(scan)); closing the window counts as a key.
  virtual int ReadKey() = 0;
  // Takes the picture away and gives the screen back as it was.
  virtual void Release() = 0;
};

using Graphics = Backend<GraphicsScreen>;

}  // namespace platform

// The graphics screen: one picture of 640 x 480 pixels in the sixteen PC colours, shown in
// a window or inside the terminal, and a key awaited on it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/backend.h"

namespace platform {

// Pixels hold PC colours 0-15, row after row. Colour 0 is the background: it shows in the
// background colour of the moment, as on the PC's graphics screen.
class Frame {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 480;
  using Pixels = std::array<std::uint8_t, Width * Height>;

  static constexpr bool Inside(int x, int y) { return x >= 0 && x < Width && y >= 0 && y < Height; }

  // A pixel outside the frame is not drawn.
  void Plot(int x, int y, int colour) {
    if (Inside(x, y)) pixels_[y * Width + x] = static_cast<std::uint8_t>(colour & 0x0F);
  }
  void Clear() { pixels_.fill(0); }
  void SetBackground(int colour) { background_ = colour & 0x0F; }

  // The colour the user sees at pixel i (row after row) or at (x, y).
  int Shown(int i) const { return pixels_[i] == 0 ? background_ : pixels_[i]; }
  int Shown(int x, int y) const { return Shown(y * Width + x); }

 private:
  Pixels pixels_{};
  int background_ = 0;
};

// The Roman triplex stroked font as Debian's hershey-fonts-data installs it.
inline const std::filesystem::path SystemTriplexFontFile = "/usr/share/hershey-fonts/rowmant.jhf";

class GraphicsScreen {
 public:
  virtual ~GraphicsScreen() = default;
  // Where the triplex font is read from when text first asks for it: the fonts go with the
  // screen that draws them, as the PC's graphics drivers' did.
  virtual std::filesystem::path TriplexFontFile() const { return SystemTriplexFontFile; }
  // Takes the graphics screen, blank; false when there is none to take (nothing is shown
  // then, and the terminal stays as it was).
  virtual bool Open() = 0;
  // Shows the frame on the open screen.
  virtual void Show(const Frame& frame) = 0;
  // Waits for a key on the shown frame (keycode: a character code, or
  // keycode::Extended(scan)); closing the window counts as a key.
  virtual int ReadKey() = 0;
  // Takes the picture away and gives the screen back as it was. Safe to call more than
  // once, and when the screen was never opened.
  virtual void Release() = 0;
};

using Graphics = Backend<GraphicsScreen>;

}  // namespace platform

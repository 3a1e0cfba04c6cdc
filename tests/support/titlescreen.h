// What the title screen must show, checked on any picture of it: the frame itself, a
// screenshot of its window, a sixel picture decoded back.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/graphics.h"

namespace titlescreen {

// A graphics screen that keeps the frame it was shown and takes its keys from a list.
class TestGraphics final : public platform::GraphicsScreen {
 public:
  explicit TestGraphics(bool available) : available_(available) {}

  bool Open() override;
  void Show(const platform::Frame& frame) override;
  int ReadKey() override;  // throws headless::OutOfKeys when the list has run out
  void Release() override { open = false; }
  std::filesystem::path TriplexFontFile() const override { return fontFile; }

  std::deque<int> keys;
  std::filesystem::path fontFile = platform::SystemTriplexFontFile;
  std::optional<platform::Frame> shown;
  int opens = 0;
  int shows = 0;
  bool open = false;

 private:
  bool available_;
};

// The frame the title screen shows.
platform::Frame DrawnTitleScreen();

// The PC colour at (x, y) of a 640 x 480 picture.
using ColourAt = std::function<int(int x, int y)>;

// The smallest rectangle holding every pixel of a colour (left > right when there is none),
// within the rows top to bottom.
struct Box {
  int left = platform::Frame::Width;
  int top = platform::Frame::Height;
  int right = -1;
  int bottom = -1;
};
Box BoxOf(const ColourAt& colourAt, int colour, int top = 0, int bottom = platform::Frame::Height - 1);

// Blue ground, the yellow title near (105,50) over most of the width, the light-red version
// text near (230,220) above its line from (230,252) to (400,252), the white prompt near
// (170,430) within the picture.
void ExpectTitleScreen(const ColourAt& colourAt);

// An RGB picture read from a binary PPM file (P6, 255 levels).
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // 0xRRGGBB, row after row
};
std::optional<RgbPicture> ReadPpm(const std::filesystem::path& file);

// The PC colour nearest to each pixel of an RGB picture whose top left is at (left, top).
ColourAt NearestPcColours(const RgbPicture& picture, int left = 0, int top = 0);

}  // namespace titlescreen

/*
 * Checks a drawn title screen by colour regions rather than exact pixels. DrawnTitleScreen runs
 * the splash with a TestGraphics back end that is given one Enter, and returns the last frame that
 * back end was shown. ReadPpm loads a P6 picture, and NearestPcColours maps its pixels to the
 * nearest of the 16 PC colours. ExpectTitleScreen reads any picture through a ColourAt function
 * and looks for the blue ground, the yellow title, the light red version with its underline, and
 * the white prompt, each within pixel ranges.
 */
#include "tests/support/titlescreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/keycodes.h"
#include "platform/pccolours.h"
#include "splash/splash.h"
#include "tests/support/headless.h"

namespace titlescreen {
namespace {

// Squared distance over the three 8-bit channels of 0xRRGGBB: 0xFF0000 against 0x800000 differs by
// 127 in red only, giving 16129.
int DistanceSquared(int a, int b) {
  int sum = 0;
  for (int shift : {0, 8, 16}) {
    const int difference = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    sum += difference * difference;
  }
  return sum;
}

int NearestPcColour(int rgb) {
  int nearest = 0;
  // Strict < keeps the lower colour number on a tie.
  for (int colour = 1; colour < 16; ++colour) {
    if (DistanceSquared(rgb, pccolour::Rgb(colour)) < DistanceSquared(rgb, pccolour::Rgb(nearest))) nearest = colour;
  }
  return nearest;
}

void ExpectBetween(int value, int low, int high, const char* what) {
  EXPECT_TRUE(value >= low && value <= high) << what << " is " << value << ", not within " << low << "-" << high;
}

}  // namespace

bool TestGraphics::Open() {
  ++opens;
  open = available_;
  return available_;
}

void TestGraphics::Show(const platform::Frame& frame) {
  EXPECT_TRUE(open);
  shown = frame;
  ++shows;
}

int TestGraphics::ReadKey() {
  EXPECT_TRUE(open && shown);
  // An empty queue throws OutOfKeys instead of blocking, so a screen that wants more keys than it
  // was given ends the run.
  if (keys.empty()) throw headless::OutOfKeys{};
  const int key = keys.front();
  keys.pop_front();
  return key;
}

platform::Frame DrawnTitleScreen() {
  auto installed = std::make_unique<TestGraphics>(true);
  installed->keys = {keycode::Enter};
  // The reference is taken before the unique_ptr is moved, since installed is empty afterwards.
  const TestGraphics& graphics = *installed;
  platform::Graphics::Install(std::move(installed));
  splash::TitleScreen();
  // Only one Enter is queued, so a title screen that reads a second key throws OutOfKeys out of
  // here.
  return *graphics.shown;
}

Box BoxOf(const ColourAt& colourAt, int colour, int top, int bottom) {
  Box box;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < platform::Frame::Width; ++x) {
      // Every pixel of the colour widens the box, so a stray pixel anywhere within the rows
      // stretches it.
      if (colourAt(x, y) != colour) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

void ExpectTitleScreen(const ColourAt& colourAt) {
  for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {320, 150}, {20, 300}}) {
    EXPECT_EQ(colourAt(x, y), pccolour::Blue) << "ground at " << x << "," << y;
  }
  const Box title = BoxOf(colourAt, pccolour::Yellow);
  ExpectBetween(title.left, 105, 112, "title left");
  ExpectBetween(title.top, 50, 53, "title top");
  ExpectBetween(title.right - title.left, 400, 440, "title width");

  // Row 252 must be light red exactly from column 230 to column 400, and not one column past
  // either end.
  for (int x = 230; x <= 400; ++x) EXPECT_EQ(colourAt(x, 252), pccolour::LightRed) << "line at " << x;
  EXPECT_NE(colourAt(229, 252), pccolour::LightRed);
  EXPECT_NE(colourAt(401, 252), pccolour::LightRed);
  // The search stops at row 251, so the underline on row 252 does not widen the version's box.
  const Box version = BoxOf(colourAt, pccolour::LightRed, 0, 251);
  ExpectBetween(version.left, 230, 236, "version left");
  ExpectBetween(version.top, 220, 223, "version top");
  ExpectBetween(version.right, 360, 400, "version right");

  const Box prompt = BoxOf(colourAt, pccolour::White);
  ExpectBetween(prompt.left, 170, 176, "prompt left");
  ExpectBetween(prompt.top, 430, 433, "prompt top");
  ExpectBetween(prompt.right, 440, 639, "prompt right");
  ExpectBetween(prompt.bottom, 440, 479, "prompt bottom");
}

std::optional<RgbPicture> ReadPpm(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  RgbPicture picture;
  int levels = 0;
  in >> magic >> picture.width >> picture.height >> levels;
  // operator>> stops before the whitespace after the maximum value; without skipping it, every
  // pixel would be read one byte off.
  in.get();  // the one blank before the pixels
  if (!in || magic != "P6" || levels != 255 || picture.width <= 0 || picture.height <= 0) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Fewer bytes than width*height*3 are refused; extra bytes are ignored.
  if (bytes.size() < static_cast<std::size_t>(picture.width) * picture.height * 3) return std::nullopt;
  for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * picture.height; ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(bytes[3 * i + k])); };
    // Bytes 0x12 0x34 0x56 pack to 0x123456, with rows in file order.
    picture.pixels.push_back(byte(0) << 16 | byte(1) << 8 | byte(2));
  }
  return picture;
}

ColourAt NearestPcColours(const RgbPicture& picture, int left, int top) {
  // picture is captured by reference, so it must outlive the returned function. Frame point (0,0)
  // reads picture pixel (left, top), and points outside the picture give -1, which matches no PC
  // colour.
  return [&picture, left, top](int x, int y) {
    const int px = x + left;
    const int py = y + top;
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return -1;
    return NearestPcColour(picture.pixels[static_cast<std::size_t>(py) * picture.width + px]);
  };
}

}  // namespace titlescreen

// The picture inside the terminal: the kitty graphics commands and the sixel encoding.
#include "platform/graphics/picture_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/pccolours.h"
#include "tests/support/titlescreen.h"

namespace {

using graphics::Picture;

// One parsed kitty command: the keys before the first semicolon and the base64 data after it.
struct KittyCommand {
  std::string control;
  std::string payload;
};

// The commands of an escape-sequence text, each "ESC _ G control ; payload ESC \".
std::vector<KittyCommand> KittyCommands(const std::string& text) {
  std::vector<KittyCommand> commands;
  std::size_t at = 0;
  while (at < text.size()) {
    EXPECT_EQ(text.compare(at, 3, "\x1b_G"), 0) << "at " << at;
    const std::size_t end = text.find("\x1b\\", at);
    if (end == std::string::npos) break;
    const std::string body = text.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    commands.push_back({body.substr(0, semicolon), semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
    at = end + 2;
  }
  return commands;
}

std::vector<std::uint8_t> FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  // Each character adds 6 bits to `bits`; once 8 or more are held the top 8 of them are emitted as
  // a byte, so four characters give three bytes; '=' padding ends the text.
  std::uint32_t bits = 0;
  int count = 0;
  for (char ch : text) {
    if (ch == '=') break;
    bits = bits << 6 | static_cast<std::uint32_t>(digits.find(ch));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// Uncompresses zlib data into a buffer of the expected size and requires that exactly that many
// bytes came out.
std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& packed, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(bytes.data(), &length, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(length, size);
  return bytes;
}

// Three bytes per pixel, red, green, blue, taken from pccolour::Rgb's packed value by shifting 16,
// 8 and 0; a 3 x 2 picture gives 18 bytes.
std::vector<std::uint8_t> RgbOf(const Picture& picture) {
  std::vector<std::uint8_t> rgb;
  for (int colour : picture.colours) {
    for (int shift : {16, 8, 0}) rgb.push_back(static_cast<std::uint8_t>(pccolour::Rgb(colour) >> shift));
  }
  return rgb;
}

TEST(KittyPicture, ASmallPictureIsOneCommandOfCompressedRgb) {
  // Six pixels of mixed colours, so the RGB comparison catches any reordering.
  const Picture picture{3, 2, {1, 14, 12, 15, 0, 9}};
  const std::string text = graphics::KittyPicture(picture, 5);
  const std::vector<KittyCommand> commands = KittyCommands(text);
  ASSERT_EQ(commands.size(), 1u) << text;
  // One command carries the 3 x 2 size, id 5 and m=0, meaning no chunk follows.
  EXPECT_EQ(commands[0].control, "a=T,f=24,o=z,s=3,v=2,i=5,C=1,q=2,m=0");
  EXPECT_EQ(Inflated(FromBase64(commands[0].payload), 18), RgbOf(picture));
  EXPECT_EQ(graphics::KittyDelete(5), "\x1b_Ga=d,d=I,i=5,q=2\x1b\\");
}

TEST(KittyPicture, ALargePictureGoesInChunksOfAtMost4096Characters) {
  Picture picture{200, 150, {}};
  std::mt19937 random(7);
  // Random colours from a fixed seed compress poorly enough to need several chunks while staying
  // the same on every run.
  for (int i = 0; i < picture.width * picture.height; ++i) picture.colours.push_back(static_cast<std::uint8_t>(random() % 16));
  const std::vector<KittyCommand> commands = KittyCommands(graphics::KittyPicture(picture, 9));
  ASSERT_GT(commands.size(), 2u);
  std::string payload;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool last = i + 1 == commands.size();
    const std::string more = last ? "m=0" : "m=1";
    // Only the first chunk carries the picture's keys; later ones carry just m, which is 1 on
    // every chunk but the last.
    EXPECT_EQ(commands[i].control, i == 0 ? "a=T,f=24,o=z,s=200,v=150,i=9,C=1,q=2," + more : more) << i;
    EXPECT_LE(commands[i].payload.size(), 4096u);
    if (!last) {
      // Every chunk before the last is a whole number of base64 groups, so the joined payloads
      // decode as one stream.
      EXPECT_EQ(commands[i].payload.size() % 4, 0u);
    }
    payload += commands[i].payload;
  }
  EXPECT_EQ(Inflated(FromBase64(payload), RgbOf(picture).size()), RgbOf(picture));
}

// The title screen in sixel, decoded back by libsixel's own tool.
TEST(SixelPicture, DecodesBackToTheTitleScreen) {
  // A directory named by process id, so runs in parallel do not share files.
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("phonebook-sixel-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  const std::string sixel = graphics::SixelPicture(graphics::PictureOf(titlescreen::DrawnTitleScreen()));
  // Sixel data starts with ESC P, a device control string.
  EXPECT_EQ(sixel.rfind("\x1bP", 0), 0u);
  std::ofstream(directory / "title.six", std::ios::binary) << sixel;
  const auto quoted = [&](const char* name) { return " '" + (directory / name).string() + "'"; };
  // Decodes with sixel2png and converts to 8-bit PPM with ImageMagick's convert; both must be on
  // the PATH, and the paths are quoted for the shell.
  const std::string decode = "sixel2png -i" + quoted("title.six") + " -o" + quoted("title.png") + " && convert" +
                             quoted("title.png") + " -depth 8" + quoted("title.ppm");
  ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
  const std::optional<titlescreen::RgbPicture> decoded = titlescreen::ReadPpm(directory / "title.ppm");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 640);
  EXPECT_EQ(decoded->height, 480);
  // Decoded colours are mapped to the nearest PC colour before comparing, so small shifts in the
  // decoded RGB still match.
  titlescreen::ExpectTitleScreen(titlescreen::NearestPcColours(*decoded));
  std::filesystem::remove_all(directory);
}

// A 640 x 480 picture in four quarters of colours 1 to 4.
Picture Quarters() {
  Picture picture{640, 480, std::vector<std::uint8_t>(640 * 480)};
  for (int y = 0; y < 480; ++y) {
    // Colour 1 + (x >= 320) + 2 × (y >= 240) gives 1 top left, 2 top right, 3 bottom left, 4
    // bottom right.
    for (int x = 0; x < 640; ++x) picture.colours[y * 640 + x] = static_cast<std::uint8_t>(1 + (x >= 320) + 2 * (y >= 240));
  }
  return picture;
}

// An 80 x 25 xterm with its default font is 480 x 325 pixels: the picture shrinks to fit,
// keeping its proportions; a picture that fits, or a size not known, leaves it as it is.
TEST(FittedPicture, ShrinksToTheTerminalKeepingItsProportions) {
  struct Case {
    int width, height;
    int fittedWidth, fittedHeight;
  };
  // 480 x 325: height limits, 640 × 325 / 480 = 433.3, so 433 x 325; 320 x 1000: width limits,
  // giving 320 x 240; 1920 x 1080 is never enlarged; a zero width or height counts as unknown and
  // leaves 640 x 480.
  const Case cases[] = {
      {480, 325, 433, 325}, {320, 1000, 320, 240}, {640, 480, 640, 480}, {1920, 1080, 640, 480},
      {0, 0, 640, 480},     {480, 0, 640, 480},    {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const Picture fitted = graphics::Fitted(Quarters(), c.width, c.height);
    EXPECT_EQ(fitted.width, c.fittedWidth) << c.width << " x " << c.height;
    EXPECT_EQ(fitted.height, c.fittedHeight) << c.width << " x " << c.height;
    EXPECT_EQ(fitted.colours.size(), static_cast<std::size_t>(fitted.width * fitted.height));
  }
  // At half size each corner pixel keeps its quarter's colour: index 319 ends the first row and
  // 239 × 320 starts the last.
  const Picture half = graphics::Fitted(Quarters(), 320, 240);
  EXPECT_EQ(half.colours[0], 1);
  EXPECT_EQ(half.colours[319], 2);
  EXPECT_EQ(half.colours[239 * 320], 3);
  EXPECT_EQ(half.colours.back(), 4);
}

}  // namespace

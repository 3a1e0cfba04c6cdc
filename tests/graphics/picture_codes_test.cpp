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

std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& packed, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(bytes.data(), &length, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(length, size);
  return bytes;
}

std::vector<std::uint8_t> RgbOf(const Picture& picture) {
  std::vector<std::uint8_t> rgb;
  for (int colour : picture.colours) {
    for (int shift : {16, 8, 0}) rgb.push_back(static_cast<std::uint8_t>(pccolour::Rgb(colour) >> shift));
  }
  return rgb;
}

TEST(KittyPicture, ASmallPictureIsOneCommandOfCompressedRgb) {
  const Picture picture{3, 2, {1, 14, 12, 15, 0, 9}};
  const std::string text = graphics::KittyPicture(picture, 5);
  const std::vector<KittyCommand> commands = KittyCommands(text);
  ASSERT_EQ(commands.size(), 1u) << text;
  EXPECT_EQ(commands[0].control, "a=T,f=24,o=z,s=3,v=2,i=5,C=1,q=2,m=0");
  EXPECT_EQ(Inflated(FromBase64(commands[0].payload), 18), RgbOf(picture));
  EXPECT_EQ(graphics::KittyDelete(5), "\x1b_Ga=d,d=I,i=5,q=2\x1b\\");
}

TEST(KittyPicture, ALargePictureGoesInChunksOfAtMost4096Characters) {
  Picture picture{200, 150, {}};
  std::mt19937 random(7);
  for (int i = 0; i < picture.width * picture.height; ++i) picture.colours.push_back(static_cast<std::uint8_t>(random() % 16));
  const std::vector<KittyCommand> commands = KittyCommands(graphics::KittyPicture(picture, 9));
  ASSERT_GT(commands.size(), 2u);
  std::string payload;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool last = i + 1 == commands.size();
    const std::string more = last ? "m=0" : "m=1";
    EXPECT_EQ(commands[i].control, i == 0 ? "a=T,f=24,o=z,s=200,v=150,i=9,C=1,q=2," + more : more) << i;
    EXPECT_LE(commands[i].payload.size(), 4096u);
    if (!last) {
      EXPECT_EQ(commands[i].payload.size() % 4, 0u);
    }
    payload += commands[i].payload;
  }
  EXPECT_EQ(Inflated(FromBase64(payload), RgbOf(picture).size()), RgbOf(picture));
}

// The title screen in sixel, decoded back by libsixel's own tool.
TEST(SixelPicture, DecodesBackToTheTitleScreen) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("phonebook-sixel-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  const std::string sixel = graphics::SixelPicture(graphics::PictureOf(titlescreen::DrawnTitleScreen()));
  EXPECT_EQ(sixel.rfind("\x1bP", 0), 0u);
  std::ofstream(directory / "title.six", std::ios::binary) << sixel;
  const auto quoted = [&](const char* name) { return " '" + (directory / name).string() + "'"; };
  const std::string decode = "sixel2png -i" + quoted("title.six") + " -o" + quoted("title.png") + " && convert" +
                             quoted("title.png") + " -depth 8" + quoted("title.ppm");
  ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
  const std::optional<titlescreen::RgbPicture> decoded = titlescreen::ReadPpm(directory / "title.ppm");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 640);
  EXPECT_EQ(decoded->height, 480);
  titlescreen::ExpectTitleScreen(titlescreen::NearestPcColours(*decoded));
  std::filesystem::remove_all(directory);
}

}  // namespace

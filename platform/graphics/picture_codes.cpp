/*
 * Turns the frame into a Picture of PC colour indices and encodes it as escape text for a
 * terminal. PictureOf reads the shown colours. Fitted shrinks them to the terminal's pixel area.
 * Then KittyPicture (RGB bytes, zlib, base64, split into commands) or SixelPicture (palette
 * indices through libsixel) builds the bytes to write. KittyDelete uses the same image id as
 * KittyPicture.
 */
#include "platform/graphics/picture_codes.h"

#include <sixel.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "platform/pccolours.h"

namespace graphics {
namespace {

// Each kitty command carries at most this many base64 characters.
constexpr std::size_t KittyChunk = 4096;
constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int PaletteSize = 16;

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Four characters for each started group of three bytes: 5 bytes give 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (count > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (count > 2) group |= bytes[i + 2];
    for (std::size_t digit = 0; digit < 4; ++digit) {
      // Digit d is written only when d <= count, so one byte gives two digits and "==", and two
      // bytes give three digits and "=". For example, 0x4D 0x61 make group 0x4D6100, which is
      // written as TWE=.
      text += digit <= count ? Base64Digits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
  }
  return text;
}

std::vector<std::uint8_t> RgbOf(const Picture& picture) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.colours.size() * 3);
  for (std::uint8_t colour : picture.colours) {
    // Each colour becomes three bytes, taken from bits 16-23, 8-15 and 0-7 of its RGB value, which
    // is the f=24 order that KittyPicture announces.
    const int value = pccolour::Rgb(colour);
    rgb.push_back(static_cast<std::uint8_t>(value >> 16));
    rgb.push_back(static_cast<std::uint8_t>(value >> 8));
    rgb.push_back(static_cast<std::uint8_t>(value));
  }
  return rgb;
}

std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& bytes) {
  // compressBound is the most compress can need; size comes back as the bytes actually written,
  // and packed is cut to that.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> packed(size);
  if (compress(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK) {
    throw std::runtime_error("the picture could not be compressed");
  }
  packed.resize(size);
  return packed;
}

std::string KittyCommand(std::string_view control, std::string_view payload) {
  std::string command = "\x1b_G";
  command += control;
  if (!payload.empty()) {
    command += ';';
    command += payload;
  }
  return command + "\x1b\\";
}

// libsixel's write callback appends each encoded piece to the std::string given as its private
// data; returning size reports all of it as taken.
int AppendSixel(char* data, int size, void* text) {
  static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(size));
  return size;
}

std::array<unsigned char, 3 * PaletteSize> SixelPalette() {
  std::array<unsigned char, 3 * PaletteSize> palette{};
  for (int colour = 0; colour < PaletteSize; ++colour) {
    const int rgb = pccolour::Rgb(colour);
    palette[3 * colour] = static_cast<unsigned char>(rgb >> 16);
    palette[3 * colour + 1] = static_cast<unsigned char>(rgb >> 8);
    palette[3 * colour + 2] = static_cast<unsigned char>(rgb);
  }
  return palette;
}

}  // namespace

Picture PictureOf(const platform::Frame& frame) {
  Picture picture{platform::Frame::Width, platform::Frame::Height, {}};
  picture.colours.resize(static_cast<std::size_t>(picture.width * picture.height));
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    picture.colours[i] = static_cast<std::uint8_t>(frame.Shown(static_cast<int>(i)));
  }
  return picture;
}

Picture Fitted(const Picture& picture, int width, int height) {
  // The picture comes back unchanged when a limit is unknown (0) or when it already fits on both
  // sides.
  if (width <= 0 || height <= 0 || (picture.width <= width && picture.height <= height)) return picture;
  // The side that fits worse sets the scale.
  const bool widthLimits = static_cast<long>(width) * picture.height <= static_cast<long>(height) * picture.width;
  // Example: 640x480 into 800x300. Since 800*480 > 300*640, the height limits, and the result is
  // 400x300. The other side is rounded down and kept at least 1.
  Picture fitted{widthLimits ? width : std::max(1, picture.width * height / picture.height),
                 widthLimits ? std::max(1, picture.height * width / picture.width) : height, {}};
  fitted.colours.resize(static_cast<std::size_t>(fitted.width * fitted.height));
  for (int y = 0; y < fitted.height; ++y) {
    // Nearest neighbour: with 480 rows fitted into 300, row 299 reads source row 478. No colours
    // are mixed, so the indices stay 0-15.
    const int sourceRow = y * picture.height / fitted.height;
    for (int x = 0; x < fitted.width; ++x) {
      const int sourceColumn = x * picture.width / fitted.width;
      fitted.colours[static_cast<std::size_t>(y * fitted.width + x)] =
          picture.colours[static_cast<std::size_t>(sourceRow * picture.width + sourceColumn)];
    }
  }
  return fitted;
}

std::string KittyPicture(const Picture& picture, int imageId) {
  const std::string data = Base64(Compressed(RgbOf(picture)));
  const std::string first = "a=T,f=24,o=z,s=" + std::to_string(picture.width) + ",v=" + std::to_string(picture.height) +
                            ",i=" + std::to_string(imageId) + ",C=1,q=2,";
  std::string commands;
  // The at == 0 test makes empty data still produce one command.
  for (std::size_t at = 0; at < data.size() || at == 0; at += KittyChunk) {
    // m=1 tells the terminal that more chunks follow; only the command whose chunk reaches the end
    // of the data gets m=0. Only the first command carries the format, size, id and placement
    // keys.
    const bool last = at + KittyChunk >= data.size();
    const std::string control = (at == 0 ? first : std::string()) + (last ? "m=0" : "m=1");
    commands += KittyCommand(control, std::string_view(data).substr(at, KittyChunk));
  }
  return commands;
}

std::string KittyDelete(int imageId) { return KittyCommand("a=d,d=I,i=" + std::to_string(imageId) + ",q=2", ""); }

std::string SixelPicture(const Picture& picture) {
  std::string text;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  // When the dither fails, the output made before it is released; when the output fails, no dither
  // exists yet.
  if (SIXEL_FAILED(sixel_output_new(&output, AppendSixel, &text, nullptr)) ||
      SIXEL_FAILED(sixel_dither_new(&dither, PaletteSize, nullptr))) {
    if (output != nullptr) sixel_output_unref(output);
    throw std::runtime_error("the sixel encoder could not start");
  }
  std::array<unsigned char, 3 * PaletteSize> palette = SixelPalette();
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  // sixel_encode takes a non-const pixel pointer, so it is given a copy of the colours.
  std::vector<std::uint8_t> pixels = picture.colours;
  const SIXELSTATUS status = sixel_encode(pixels.data(), picture.width, picture.height, 8, dither, output);
  // Both objects are released before the status is checked.
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (SIXEL_FAILED(status)) throw std::runtime_error("the picture could not be encoded in sixel");
  return text;
}

}  // namespace graphics

// A stroked font file of any bytes through the parser and, when it is taken for a font,
// every character of the code page drawn at the sizes the title screen uses, inside the
// frame, at its edges and beyond them.
#include <cstdint>
#include <string>

#include "fuzz/support.h"
#include "platform/graphics.h"
#include "platform/graphics/strokefont.h"

namespace {

std::string EveryCode() {
  std::string text;
  for (int code = 1; code <= 255; ++code) text += static_cast<char>(code);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<graphics::StrokeFont> font = graphics::StrokeFont::Parse(fuzzsupport::BytesOf(data, size));
  if (!font) return 0;
  static const std::string text = EveryCode();
  static platform::Frame frame;
  frame.Clear();
  for (const double scale : {0.5, 1.0, 2.5, 10.0}) {
    font->Draw(frame, 0, 0, text, scale, 14);
    font->Draw(frame, platform::Frame::Width - 8, platform::Frame::Height - 8, "VELDOR", scale, 15);
    font->Draw(frame, -200, -200, "Phone Book", scale, 4);
  }
  return 0;
}

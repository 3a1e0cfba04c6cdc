// A stroked font in the Hershey form (a .jhf file): every glyph is a few strokes of line
// segments between points on a grid, so it can be drawn at any size.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/graphics.h"

namespace graphics {

struct StrokePoint {
  int x;
  int y;  // downwards
};

struct StrokeGlyph {
  int left;   // the glyph's cell runs from left to right around the origin
  int right;
  std::vector<std::vector<StrokePoint>> strokes;  // each one drawn without lifting the pen
};

class StrokeFont {
 public:
  // The font of a .jhf text: one glyph a line (or continued over several), the printable
  // ASCII characters in order from the blank on. None when the text is not such a font.
  static std::optional<StrokeFont> Parse(std::string_view text);
  // None when the file is missing, unreadable or not a font.
  static std::optional<StrokeFont> Load(const std::filesystem::path& file);

  // Draws text with the top left corner of its capitals' box at (x, y), `scale` pixels to
  // a grid step. Characters the font lacks leave a blank's width.
  void Draw(platform::Frame& frame, int x, int y, std::string_view text, double scale, int colour) const;

 private:
  explicit StrokeFont(std::vector<StrokeGlyph> glyphs);
  const StrokeGlyph& GlyphOf(char character) const;
  void DrawGlyph(platform::Frame& frame, double penX, int y, const StrokeGlyph& glyph, double scale, int colour) const;

  std::vector<StrokeGlyph> glyphs_;
  int capitalsTop_ = 0;
};

}  // namespace graphics

/*
 * Reads a Hershey .jhf text into glyphs and draws text with them as line segments scaled from the
 * font's grid. Parse drives Reader, which yields one glyph for each header and its coordinates,
 * and keeps the first 95 as printable ASCII from the blank on. The constructor then finds how high
 * the capitals reach, so that Draw can place text by its capitals' top. Draw moves a pen by each
 * glyph's cell width, and DrawGlyph turns each stroke into DrawLine calls.
 */
#include "platform/graphics/strokefont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/graphics/lines.h"

namespace graphics {
namespace {

constexpr char FirstCharacter = ' ';
constexpr char LastCharacter = '~';
constexpr std::size_t PrintableCount = LastCharacter - FirstCharacter + 1;
constexpr std::size_t HeaderLength = 8;  // five columns of glyph number, three of point count
constexpr char Origin = 'R';             // a coordinate is its character's distance from R
constexpr int MostDistant = Origin - ' ';
// Files over 1 MiB are refused before anything is read.
constexpr std::uintmax_t LargestFontFile = 1 << 20;

// Reads the glyphs one by one; a glyph's points may go on over the following lines.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Skips line ends between glyphs, so a trailing newline does not count as a glyph.
  bool AtEnd() {
    while (at_ < text_.size() && IsLineEnd(text_[at_])) ++at_;
    return at_ >= text_.size();
  }

  std::optional<StrokeGlyph> NextGlyph() {
    const std::optional<int> pointCount = Header();
    // The count includes the pair for the cell's left and right. At least one is needed, because
    // GlyphOf reads pairs[0] and pairs[1] without a check.
    if (!pointCount || *pointCount < 1) return std::nullopt;
    std::string pairs;
    while (pairs.size() < 2 * static_cast<std::size_t>(*pointCount)) {
      const std::optional<char> next = NextCoordinate();
      if (!next) return std::nullopt;
      pairs += *next;
    }
    return GlyphOf(pairs);
  }

 private:
  static bool IsLineEnd(char ch) { return ch == '\n' || ch == '\r'; }
  static bool IsCoordinate(char ch) { return ch >= ' ' && ch <= '~'; }
  static int Value(char ch) { return ch - Origin; }

  std::optional<int> Header() {
    // Fewer than eight characters left cannot hold a header, so a cut-off last line fails the
    // whole parse.
    if (text_.size() - at_ < HeaderLength) return std::nullopt;
    const std::string_view header = text_.substr(at_, HeaderLength);
    at_ += HeaderLength;
    const std::string_view glyphNumber = header.substr(0, 5);
    const std::string_view pointCount = header.substr(5);
    if (!IsNumber(glyphNumber) || !IsNumber(pointCount)) return std::nullopt;
    // Only the point count is used; the glyph number is checked for form, but its value is
    // ignored.
    return std::stoi(std::string(pointCount));
  }

  // Right-aligned digits, blanks before them.
  static bool IsNumber(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    return first != std::string_view::npos &&
           std::all_of(field.begin() + static_cast<std::ptrdiff_t>(first), field.end(),
                       [](char ch) { return ch >= '0' && ch <= '9'; });
  }

  // The next coordinate character, over line ends within the glyph.
  std::optional<char> NextCoordinate() {
    while (at_ < text_.size() && IsLineEnd(text_[at_])) ++at_;
    // Any other character, such as a tab, makes the glyph malformed.
    if (at_ >= text_.size() || !IsCoordinate(text_[at_])) return std::nullopt;
    return text_[at_++];
  }

  // The first pair is the glyph's cell; " R" lifts the pen between strokes.
  static StrokeGlyph GlyphOf(std::string_view pairs) {
    StrokeGlyph glyph{Value(pairs[0]), Value(pairs[1]), {}};
    bool penDown = false;
    for (std::size_t i = 2; i < pairs.size(); i += 2) {
      // The pair " R" has the values (-50, 0) but is never a point: it only ends the current
      // stroke, so the next point opens a new one.
      if (pairs[i] == ' ' && pairs[i + 1] == Origin) {
        penDown = false;
        continue;
      }
      if (!penDown) glyph.strokes.emplace_back();
      glyph.strokes.back().push_back({Value(pairs[i]), Value(pairs[i + 1])});
      penDown = true;
    }
    return glyph;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

int CapitalsTop(const std::vector<StrokeGlyph>& glyphs) {
  // Coordinates run from -50 to 44, so no point reaches 50. A top still at 50 afterwards means no
  // capital has a point, and 0 is used instead.
  int top = MostDistant;
  for (char capital = 'A'; capital <= 'Z'; ++capital) {
    // Parse has kept all 95 printable glyphs by now, so 'Z' at index 58 is present.
    for (const auto& stroke : glyphs[capital - FirstCharacter].strokes) {
      for (const StrokePoint& point : stroke) top = std::min(top, point.y);
    }
  }
  return top == MostDistant ? 0 : top;
}

int Rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

StrokeFont::StrokeFont(std::vector<StrokeGlyph> glyphs) : glyphs_(std::move(glyphs)), capitalsTop_(CapitalsTop(glyphs_)) {}

std::optional<StrokeFont> StrokeFont::Parse(std::string_view text) {
  Reader reader(text);
  std::vector<StrokeGlyph> glyphs;
  while (!reader.AtEnd()) {
    std::optional<StrokeGlyph> glyph = reader.NextGlyph();
    if (!glyph) return std::nullopt;
    // Glyphs past the 95th are still read and checked, but they are not kept.
    if (glyphs.size() < PrintableCount) glyphs.push_back(std::move(*glyph));
  }
  if (glyphs.size() < PrintableCount) return std::nullopt;
  return StrokeFont(std::move(glyphs));
}

std::optional<StrokeFont> StrokeFont::Load(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  // A missing file reports through the error code here rather than by throwing.
  if (error || size > LargestFontFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return Parse(text);
}

const StrokeGlyph& StrokeFont::GlyphOf(char character) const {
  const bool printable = character >= FirstCharacter && character <= LastCharacter;
  // Characters outside ' '..'~' fall back to glyph 0, the blank.
  return glyphs_[printable ? character - FirstCharacter : 0];
}

void StrokeFont::Draw(platform::Frame& frame, int x, int y, std::string_view text, double scale, int colour) const {
  double penX = x;
  for (char character : text) {
    const StrokeGlyph& glyph = GlyphOf(character);
    DrawGlyph(frame, penX, y, glyph, scale, colour);
    // The advance is the cell width: a cell from -8 to 8 at scale 1.5 moves the pen 24 pixels.
    // penX stays a double, so rounding does not build up along the text.
    penX += (glyph.right - glyph.left) * scale;
  }
}

void StrokeFont::DrawGlyph(platform::Frame& frame, double penX, int y, const StrokeGlyph& glyph, double scale,
                           int colour) const {
  // x counts from the cell's left edge, and y from capitalsTop_. With capitalsTop_ -12 and scale
  // 2, a point at y 9 lands on row y + 42, and a point at -12 lands on row y.
  const auto column = [&](const StrokePoint& point) { return Rounded(penX + (point.x - glyph.left) * scale); };
  const auto row = [&](const StrokePoint& point) { return y + Rounded((point.y - capitalsTop_) * scale); };
  for (const auto& stroke : glyph.strokes) {
    for (std::size_t i = 0; i < stroke.size(); ++i) {
      // The first point is joined to itself, so a one-point stroke still draws a dot; each later
      // point is joined to the one before it.
      const StrokePoint& from = stroke[i == 0 ? 0 : i - 1];
      DrawLine(frame, column(from), row(from), column(stroke[i]), row(stroke[i]), colour);
    }
  }
}

}  // namespace graphics

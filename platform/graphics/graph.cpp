#include "platform/graphics/graph.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/graphics.h"
#include "platform/graphics/bitmapfont.h"
#include "platform/graphics/lines.h"
#include "platform/graphics/strokefont.h"
#include "platform/keyboard.h"
#include "platform/pccolours.h"

namespace graph {
namespace {

constexpr int SmallestSize = 1;
constexpr int LargestSize = 10;

struct TextStyle {
  int font = DefaultFont;
  int size = SmallestSize;
};

platform::Frame frame;
int result = Ok;
int colour = pccolour::White;
TextStyle style;
std::optional<graphics::StrokeFont> triplex;
bool triplexTried = false;

// Each character size draws a third larger than the one below, size 7 at twice the font's
// own size. So the title screen's texts sit as its layout implies: the size-8 title spans
// most of the width, the size-4 version text ends above its underline, the size-3 prompt
// is centred.
double StrokeScale(int size) { return 2.0 * std::pow(4.0 / 3.0, size - 7); }

bool TriplexLoaded() {
  if (!triplexTried) triplex = graphics::StrokeFont::Load(platform::Graphics::Get().TriplexFontFile());
  triplexTried = true;
  return triplex.has_value();
}

int ReadWholeKey() { return platform::Graphics::Get().ReadKey(); }

}  // namespace

void InitGraph() {
  frame.Clear();
  frame.SetBackground(pccolour::Black);
  colour = pccolour::White;
  style = {};
  triplex.reset();
  triplexTried = false;
  result = platform::Graphics::Get().Open() ? Ok : NoGraphicsScreen;
}

int GraphResult() { return std::exchange(result, Ok); }

void CloseGraph() {
  platform::Graphics::Get().Release();
  triplex.reset();
}

void SetBkColor(int newColour) { frame.SetBackground(newColour); }

void SetColor(int newColour) { colour = newColour; }

void SetTextStyle(int font, int size) {
  style = {font, std::clamp(size, SmallestSize, LargestSize)};
  if (font == TriplexFont && !TriplexLoaded()) {
    result = FontNotLoaded;
    style = {};
  }
}

void OutTextXY(int x, int y, std::string_view text) {
  if (style.font == TriplexFont) {
    triplex->Draw(frame, x, y, text, StrokeScale(style.size), colour);
  } else {
    graphics::DrawBitmapText(frame, x, y, text, style.size, colour);
  }
}

void Line(int x1, int y1, int x2, int y2) { graphics::DrawLine(frame, x1, y1, x2, y2, colour); }

int ReadKey() {
  platform::Graphics::Get().Show(frame);
  return keyboard::ReadKey(&ReadWholeKey);
}

}  // namespace graph

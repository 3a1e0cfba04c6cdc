// What a terminal answers to the title screen's graphics queries, told apart from the keys
// typed meanwhile. Pure, so it can be checked without a terminal.
#pragma once

#include <string>
#include <string_view>

namespace graphics {

// The queries: does the terminal show kitty graphics, how large is its text area in pixels,
// and its primary device attributes, which every terminal answers, so the answers to the
// others have come when that one has.
extern const std::string_view GraphicsQueries;

struct TerminalAnswers {
  bool complete = false;  // the device attributes have come
  bool kittyGraphics = false;
  bool sixel = false;
  int pixelWidth = 0;  // the text area's size; 0 when the terminal does not tell it
  int pixelHeight = 0;
  std::string typed;  // bytes that are no answer: keys typed meanwhile
};

TerminalAnswers ReadAnswers(std::string_view bytes);

}  // namespace graphics

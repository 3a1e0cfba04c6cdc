// The graphics screen inside the terminal: the frame as a picture in the kitty graphics
// protocol or in sixel, on the terminal's alternate screen, keys read in raw mode.
#pragma once

#include <chrono>
#include <memory>

#include "platform/graphics.h"

namespace graphics {

// How long the terminal may take to answer the graphics queries.
constexpr std::chrono::milliseconds AnswerWait{2000};

// The terminal on standard input and output.
std::unique_ptr<platform::GraphicsScreen> MakeTerminalPicture();
// The terminal on other descriptors (a pseudo-terminal, say).
std::unique_ptr<platform::GraphicsScreen> MakeTerminalPicture(int input, int output,
                                                              std::chrono::milliseconds answerWait = AnswerWait);

}  // namespace graphics

// The user's terminal as the text screen: video memory shown through ncursesw, keys decoded
// into PC codes. The only code of the system that knows curses.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/textscreen.h"

namespace terminal {

// The terminal on standard input and output.
std::unique_ptr<platform::TextScreen> MakeTerminal();
// The terminal on other streams (a pseudo-terminal, say), of the type TERM names.
std::unique_ptr<platform::TextScreen> MakeTerminal(std::FILE* input, std::FILE* output);

}  // namespace terminal

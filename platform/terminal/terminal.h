// The user's terminal as the text screen: video memory shown through the control strings of
// its terminfo description, keys decoded into PC codes.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/textscreen.h"

namespace terminal {

// The terminal on standard input and output. While the terminal is too small for the
// screen and nothing has been typed yet, Esc leaves the program (exit code 0), and so does
// the quit letter (a small letter, either case) where there is one.
std::unique_ptr<platform::TextScreen> MakeTerminal(char quitLetter = 0);
// The terminal on other streams (a pseudo-terminal, say), of the type TERM names.
std::unique_ptr<platform::TextScreen> MakeTerminal(std::FILE* input, std::FILE* output, char quitLetter = 0);

// Ends the program with a message, as the first screen would, when standard input and output
// are no terminal of a type it can use. Called before a program touches its files, so that a
// refused start changes nothing.
void RequireUsableTerminal();

}  // namespace terminal

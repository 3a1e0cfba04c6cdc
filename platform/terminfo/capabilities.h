// The user's terminal type as its terminfo description tells it: the control strings the
// screen needs, with their padding marks removed, and the bytes its keys send. Kept apart
// because the terminfo header defines a macro for every capability name.
#pragma once

#include <string>

namespace capabilities {

// Loads the description TERM names for the terminal on fd. False when there is none, or when
// it cannot place the cursor (a dumb terminal or a printing one), so no screen can be shown.
bool Load(int fd);

// A string capability by its terminfo name; empty when the terminal lacks it.
std::string String(const char* name);
// A numeric capability; -1 when the terminal lacks it.
int Number(const char* name);
bool Flag(const char* name);

// A string capability with its parameters filled in.
std::string WithParameters(const std::string& capability, long first, long second = 0);

}  // namespace capabilities

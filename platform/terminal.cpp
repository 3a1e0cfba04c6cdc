// Placeholder until the ncurses device lands.
#include "platform/terminal.h"

#include <stdexcept>

namespace platform {

std::unique_ptr<Device> MakeTerminal() { throw std::logic_error("terminal device not built yet"); }

}  // namespace platform

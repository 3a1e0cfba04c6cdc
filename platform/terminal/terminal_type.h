// Whether the terminal description that TERM names can be found. Kept apart because the
// terminfo header defines a macro for every capability name.
#pragma once

namespace terminal_type {

bool IsKnown(int fd);

}  // namespace terminal_type

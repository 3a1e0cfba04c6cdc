// veldorin, the menu that opens the whole phone book.
#pragma once

namespace veldorin {

// veldorin [FOLDER]: the phone book in FOLDER, else in $XDG_DATA_HOME/veldorin
// (~/.local/share/veldorin), created when missing. Returns the exit code.
int Main(int argc, char** argv);

}  // namespace veldorin

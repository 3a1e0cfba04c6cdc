// Giving the terminal back when the program ends without releasing it: on a fatal signal
// (interrupt, hang-up, termination, crash) and at exit. Everything here is safe to run
// inside a signal handler.
#pragma once

#include <termios.h>

#include <string_view>

namespace terminal_restore {

// Takes up the duty for the terminal on fd, whose modes before the program changed them are
// `saved`: installs the signal handlers (leaving ignored signals ignored) and, once per
// process, the exit handler. Call before curses installs handlers of its own.
void Arm(int fd, const termios& saved);

// The bytes that undo the program's screen modes (alternate screen, cursor, attributes,
// keypad); written before the modes are put back. Longer sequences are cut.
void SetUndoSequence(std::string_view bytes);

// Ends the duty after a proper release: the handlers that were there before come back.
void Disarm();

}  // namespace terminal_restore

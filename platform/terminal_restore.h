// The terminal's modes and screen on every way out, and the signals a terminal program
// answers: a crash or an end request gives the terminal back first, a suspension gives it
// back until the program is continued. Everything here is safe to run inside a signal
// handler.
#pragma once

#include <termios.h>

#include <string_view>

namespace terminal_restore {

// Takes up the duty for the terminal on fd, whose modes before the program changed them are
// `saved` and whose modes while the program runs are `program`: installs the signal handlers
// (leaving ignored signals ignored) and, once per process, the exit handler. Call before
// curses or anyone else installs handlers of their own.
void Arm(int fd, const termios& saved, const termios& program);

// The bytes that undo the program's screen modes (alternate screen, cursor, attributes,
// keypad); written before the modes are put back. Longer sequences are cut.
void SetUndoSequence(std::string_view bytes);
// Where they differ (on a terminal lent by another program, whose screen stays otherwise),
// the bytes that also give the screen back to the shell: written, after SetUndoSequence,
// on a suspension and on a hang-up, when the lender is stopped too or gone.
void SetScreenLeavingSequence(std::string_view bytes);

// An interrupt, quit, hang-up or termination that comes while the program works is noted
// (endrequest) and waits until it next waits for a key, so that nothing is left half-written;
// one that comes while it waits ends it at once. BeginKeyWait ends the program for a request
// that came meanwhile.
void BeginKeyWait();
void EndKeyWait();

// Whether the program was suspended and continued since the last call: the terminal's modes
// are the program's again, but its screen must be taken and painted anew.
bool TakeResumed();

// Ends the duty after a proper release: the handlers that were there before come back.
void Disarm();

}  // namespace terminal_restore

// The launch frame every program shares: start the modules, refuse to run without a
// parameter, run one action for every known letter of the launch switches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launch {

using Routine = void (*)();

struct Action {
  char letter;       // a capital
  Routine runFirst;  // the file check, or nullptr
  Routine action;     // nullptr while the letter only runs its check
};

struct Program {
  std::string_view notice;  // printed when there is no parameter at all
  std::vector<Action> actions;
  // Whether the program shows text screens, and so needs a terminal it can use from the start.
  bool textScreens = true;
};

// Puts every module in its state at program start: cursor text output takes the attribute
// under the cursor, no half-read extended key waits, the window stack and the saved-screen
// slots are empty. The frame runs it first; tests run it before each run of a program.
void StartModules();

// The frame itself, without the run time around it: returns normally when every action
// returned (or when the notice was printed), and leaves through runtime::EndProgram otherwise.
void RunFrame(const Program& program, const std::vector<std::string>& parameters);

// Ends the program with a message and exit code 1 when standard input and output are no
// terminal that can show the screens: run before any file is touched, so that a refused
// start changes nothing.
void RequireUsableTerminal();

// What a program of the system works with outside itself: the terminal and the system clock.
// The quit letter leaves as Esc does before anything is typed on a terminal too small.
void InstallTerminalAndClock(char quitLetter = 0);

// The program's entry point: installs the terminal and the system clock, refuses a terminal
// it cannot use when there are launch switches to run, runs the frame inside the run time
// and returns the exit code; an end request received meanwhile ends the process as its
// signal instead, once the terminal has been given back.
int Main(const Program& program, int argc, char** argv);

}  // namespace launch

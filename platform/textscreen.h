// The text screen the user sees and the keyboard in front of it: the terminal, or a headless
// stand-in in tests. Video memory is the one picture; the back end shows it.
#pragma once

#include <cstdlib>

#include "platform/backend.h"

namespace platform {

class TextScreen {
 public:
  virtual ~TextScreen() = default;
  // Brings the picture on the user's side up to date with video memory.
  virtual void Show() = 0;
  // Waits for the next key (keycode: a character code, or keycode::Extended(scan)); shows
  // the picture first. While the keyboard is quiet it runs the idle work the program gave
  // (idlework), at each quiet moment.
  virtual int ReadKey() = 0;
  // Whether a key has come that ReadKey would give at once (typed ahead, or pasted), so
  // that work a later key makes useless can be left undone. A screen that cannot tell says
  // no.
  virtual bool KeyWaiting() { return false; }
  virtual void Bell() = 0;
  // Gives the screen back as it was found, so that another program can use it. Safe to
  // call more than once.
  virtual void Release() = 0;
  // Takes the screen again after a release and shows the whole picture anew.
  virtual void Retake() = 0;
  // Lends the terminal to another program of this system, started with KeepScreenVariable
  // set and waited for: a release that leaves the picture standing, so nothing of the
  // shell's screen shows between the two programs. Retake takes it back.
  virtual void Lend() { Release(); }
};

// Set for a program that runs on a lent terminal: at its end it gives the terminal back
// with its own last picture still standing, for the program that lent it to take over.
inline constexpr const char* KeepScreenVariable = "PHONEBOOK_KEEP_SCREEN";

inline bool ScreenIsLent() {
  const char* keep = std::getenv(KeepScreenVariable);
  return keep != nullptr && *keep != '\0';
}

using Screen = Backend<TextScreen>;

}  // namespace platform

// A pseudo-terminal whose far end the test plays: it answers the graphics queries as the
// terminal it stands for, records what the program writes and types keys.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace ptytest {

using namespace std::chrono_literals;

// The answers of kinds of terminal to the queries: kitty graphics, sixel, neither.
inline const std::string KittyAnswers = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
inline const std::string SixelAnswers = "\x1b[?63;1;2;4;6;9;15;22c";
inline const std::string PlainAnswers = "\x1b[?62;22c";
// A terminal that answers nothing.
inline const std::string NoAnswers;

class PtyTerminal {
 public:
  explicit PtyTerminal(std::string answers);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The program's end, opened once; CloseProgramEnd gives it up (when a child has its own).
  int ProgramEnd() const { return programEnd_; }
  const std::string& ProgramEndName() const { return programEndName_; }
  void CloseProgramEnd();

  // The size the terminal tells through its window-size request, pixels included.
  void SetSize(int columns, int rows, int pixelWidth, int pixelHeight) const;
  void Type(std::string_view bytes) const;
  std::string Output() const;
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout = 10s) const;
  termios Modes() const;

 private:
  void Serve();

  int master_ = -1;
  int programEnd_ = -1;
  std::string programEndName_;
  std::string answers_;
  mutable std::mutex mutex_;
  std::string output_;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

bool SameModes(const termios& a, const termios& b);

}  // namespace ptytest

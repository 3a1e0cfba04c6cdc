/*
 * Gives the terminal back when the program ends without releasing it. Arm records the descriptor
 * and saved modes, installs handlers for fatal signals and, once, an exit hook, while
 * SetUndoSequence copies the undo bytes into a fixed buffer, so the handler never allocates.
 * RestoreNow writes those bytes, then restores the modes, and the armed flag makes this happen
 * only once per Arm. Disarm puts the earlier handlers back.
 */
#include "platform/terminal/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>

namespace terminal_restore {
namespace {

constexpr std::array<int, 8> FatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Cleared before restoring, so a signal arriving during exit, or exit after a signal, does not
// restore twice.
volatile std::sig_atomic_t armed = 0;
int terminalFd = -1;
termios savedModes{};
std::array<char, 512> undoBytes{};
std::size_t undoLength = 0;
std::array<struct sigaction, FatalSignals.size()> previousActions{};
std::array<bool, FatalSignals.size()> handled{};

void WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(terminalFd, bytes, length);
    // On an error or zero-byte write, the rest of the sequence is dropped instead of retried.
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Once per Arm: the undo sequence, then the saved modes.
void RestoreNow() {
  if (!armed) return;
  armed = 0;
  WriteAll(undoBytes.data(), undoLength);
  tcsetattr(terminalFd, TCSANOW, &savedModes);
}

// The signal goes on to whoever had it before: the default action, or a sanitizer's report.
void OnFatalSignal(int signal) {
  RestoreNow();
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    if (FatalSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
  }
  // The signal stays blocked until this handler returns; it is then delivered to the restored
  // previous action.
  raise(signal);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigfillset(&action.sa_mask);
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    sigaction(FatalSignals[i], nullptr, &previousActions[i]);
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    handled[i] = previousActions[i].sa_handler != SIG_IGN;
    if (handled[i]) sigaction(FatalSignals[i], &action, nullptr);
  }
}

}  // namespace

void Arm(int fd, const termios& saved) {
  static bool exitHandlerInstalled = false;
  terminalFd = fd;
  savedModes = saved;
  InstallHandlers();
  // A failed registration leaves the flag false, so the next Arm tries again.
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(RestoreNow) == 0;
  armed = 1;
}

void SetUndoSequence(std::string_view bytes) {
  undoLength = std::min(bytes.size(), undoBytes.size());
  std::copy_n(bytes.begin(), undoLength, undoBytes.begin());
}

void Disarm() {
  armed = 0;
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    if (handled[i]) sigaction(FatalSignals[i], &previousActions[i], nullptr);
    handled[i] = false;
  }
}

}  // namespace terminal_restore

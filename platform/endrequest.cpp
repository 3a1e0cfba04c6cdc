#include "platform/endrequest.h"

#include <csignal>
#include <cstdlib>

namespace endrequest {
namespace {

volatile std::sig_atomic_t pending = 0;

}  // namespace

void Note(int signal) {
  if (pending == 0) pending = signal;
}

int Pending() { return pending; }

void Clear() { pending = 0; }

void EndIfPending() {
  const int signal = pending;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);  // the signal was blocked or ignored by the caller: end all the same
}

}  // namespace endrequest

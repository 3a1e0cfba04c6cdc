// Runs a piece of a test as a user without root's right to write every file, so that file
// permissions hold: root would open a read-only file for writing as easily as any other.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace support {

// Runs `body` in a child process, as the user nobody when the tests run as root and as the
// same user otherwise; the body's result is the child's exit code, 99 when it threw, and
// -1 comes back when the child did not end normally.
inline int RunUnprivileged(const std::function<int()>& body) {
  constexpr uid_t Nobody = 65534;
  std::fflush(nullptr);  // the child must not print what the parent has pending
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 99;
    const bool dropped = ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 &&
                                              ::setuid(Nobody) == 0);
    try {
      if (dropped) code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace support

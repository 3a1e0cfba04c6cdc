// Whole reads and writes on a file descriptor, through the disk: the one place that retries
// what a signal interrupted and turns a write that takes no byte into a full disk.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace fdio {

// A signal (a terminal resize, say) can interrupt a read or write before it moves a byte, on
// a network file system above all: the call is simply made again.
template <typename SystemCall>
ssize_t RetryingInterrupted(SystemCall call) {
  for (;;) {
    const ssize_t moved = call();
    if (moved >= 0 || errno != EINTR) return moved;
  }
}

// False when the operating system failed, with errno set; a disk that takes no byte is full.
// Safe inside a signal handler (the terminal's restore writes with it): it makes only write
// calls, on a disk reached without allocating or locking.
bool WriteAll(int fd, std::string_view bytes);
// The number of bytes read until count or the end of the file, or -1 when the operating
// system failed.
ssize_t ReadUpTo(int fd, char* bytes, std::size_t count);
// On Linux the descriptor is gone even when close reports EINTR, so that counts as done:
// closing it again could close a file opened since under the same number.
bool CloseDescriptor(int fd);

}  // namespace fdio

/*
 * Reads and writes are looped until the whole count is moved, retrying interrupted calls, and a
 * close interrupted by a signal counts as done.
 */
#include "platform/fdio.h"

#include "platform/disk.h"

namespace fdio {

bool WriteAll(int fd, std::string_view bytes) {
  platform::Disk& disk = platform::CurrentDisk();
  while (!bytes.empty()) {
    const ssize_t written = RetryingInterrupted([&] { return disk.Write(fd, bytes.data(), bytes.size()); });
    if (written < 0) return false;
    // A write that takes nothing would loop forever, so it is reported as a full disk.
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ssize_t ReadUpTo(int fd, char* bytes, std::size_t count) {
  platform::Disk& disk = platform::CurrentDisk();
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = RetryingInterrupted([&] { return disk.Read(fd, bytes + done, count - done); });
    if (got < 0) return -1;
    // End of file returns the bytes read so far, which may be fewer than asked.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// On Linux the descriptor is released even when close reports EINTR, so that case counts as
// closed.
bool CloseDescriptor(int fd) { return platform::CurrentDisk().Close(fd) == 0 || errno == EINTR; }

}  // namespace fdio

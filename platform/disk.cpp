/*
 * Each disk method is one direct system call, and callers are routed to an installed disk or to
 * this built-in one. The built-in disk lives in a constant-initialised union, so it exists before
 * any code runs and its destructor is never run.
 */
#include "platform/disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

class SystemCalls final : public Disk {
 public:
  int Open(const char* name, int flags) override { return ::open(name, flags); }
  int Create(const char* name, int flags, mode_t mode) override { return ::open(name, flags | O_CREAT, mode); }
  ssize_t Read(int fd, void* bytes, std::size_t count) override { return ::read(fd, bytes, count); }
  ssize_t ReadAt(int fd, void* bytes, std::size_t count, off_t offset) override {
    return ::pread(fd, bytes, count, offset);
  }
  ssize_t Write(int fd, const void* bytes, std::size_t count) override { return ::write(fd, bytes, count); }
  off_t Seek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }
  int Truncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
  int Status(int fd, struct stat& status) override { return ::fstat(fd, &status); }
  int StatusOf(const char* name, struct stat& status) override { return ::stat(name, &status); }
  int Commit(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return std::rename(from, to); }
  int Erase(const char* name) override { return ::unlink(name); }

  // Opens the folder itself so that fsync covers its entries; errno from fsync is saved across the
  // close, so the caller sees the sync's failure rather than the close's.
  int SyncFolder(const char* folder) override {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
  }

  // A zeroed flock with l_start and l_len of 0 covers the whole file, growth included; F_OFD_SETLK
  // fails at once instead of waiting, and the lock belongs to the open file description, not the
  // process.
  int Lock(int fd) override {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole);
  }
};

// Made before any code runs, so that reaching it never takes the lock of a first use, and
// never destroyed, so that files closed by the destructors of other static objects at the
// end still find it.
union LastingDisk {
  constexpr LastingDisk() : disk() {}
  ~LastingDisk() {}
  SystemCalls disk;
};
constinit LastingDisk systemCalls;

}  // namespace

// The installed disk is looked up on every call, so one installed later is used from the next call
// on.
Disk& CurrentDisk() { return Disks::IsInstalled() ? Disks::Get() : systemCalls.disk; }

Disk& SystemDisk() { return systemCalls.disk; }

}  // namespace platform

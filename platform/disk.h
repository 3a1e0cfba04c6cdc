// The file system as the file modules reach it: each method is one system call and answers
// as that call does (-1 with errno set when it fails). The programs install no disk and use
// the operating system's own; one installed in its place wraps it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

#include "platform/backend.h"

namespace platform {

class Disk {
 public:
  virtual ~Disk() = default;
  // open(2) of a file that is there.
  virtual int Open(const char* name, int flags) = 0;
  // open(2) with O_CREAT, which the disk adds: the file is made when it is not there (with
  // O_EXCL only then).
  virtual int Create(const char* name, int flags, mode_t mode) = 0;
  virtual ssize_t Read(int fd, void* bytes, std::size_t count) = 0;
  // pread(2).
  virtual ssize_t ReadAt(int fd, void* bytes, std::size_t count, off_t offset) = 0;
  virtual ssize_t Write(int fd, const void* bytes, std::size_t count) = 0;
  // lseek(2).
  virtual off_t Seek(int fd, off_t offset, int whence) = 0;
  // ftruncate(2).
  virtual int Truncate(int fd, off_t length) = 0;
  // fstat(2).
  virtual int Status(int fd, struct stat& status) = 0;
  // stat(2).
  virtual int StatusOf(const char* name, struct stat& status) = 0;
  // fsync(2): what was written is on the disk.
  virtual int Commit(int fd) = 0;
  // close(2); on Linux the descriptor is gone even when it fails.
  virtual int Close(int fd) = 0;
  // rename(2).
  virtual int Rename(const char* from, const char* to) = 0;
  // unlink(2).
  virtual int Erase(const char* name) = 0;
  // fsync(2) of the folder itself, so that the names made and changed in it last.
  virtual int SyncFolder(const char* folder) = 0;
  // An open file description's write lock on the whole file, without waiting (fcntl(2)
  // F_OFD_SETLK): EAGAIN or EACCES while another holds it.
  virtual int Lock(int fd) = 0;
};

using Disks = Backend<Disk>;

// The installed disk, or the operating system's own when none is installed. It allocates
// nothing and takes no lock, so a signal handler may write through it.
Disk& CurrentDisk();

// The operating system's own disk, for a disk installed in its place to pass calls on to.
Disk& SystemDisk();

}  // namespace platform

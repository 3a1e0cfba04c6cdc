/*
 * Takes the lock by opening a regular lock file for writing, without following links or blocking
 * on a FIFO, and asking the disk for a lock on it. The folder's device and inode are remembered,
 * so CoversCurrentDirectory can tell whether the current folder has changed since. Unlock and the
 * destructor only close the descriptor.
 */
#include "platform/folderlock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/disk.h"
#include "platform/dosfile.h"
#include "platform/filereplace.h"

namespace folderlock {
namespace {

using platform::CurrentDisk;

// Never through a link, never on a FIFO left at the name.
int OpenLockFile(const std::string& name) {
  const mode_t mode = filereplace::ForNewFile().mode;
  const int fd = CurrentDisk().Create(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  struct stat status {};
  if (fd < 0) return fd;
  const bool known = CurrentDisk().Status(fd, status) == 0;
  if (known && S_ISREG(status.st_mode)) return fd;
  // A link, FIFO or other non-regular file is refused with the module's own error code; a failed
  // status keeps its errno.
  const int error = known ? dosfile::NotRegularFile : errno;
  CurrentDisk().Close(fd);
  errno = error;
  return -1;
}

}  // namespace

FolderLock::FolderLock(std::string_view lockFileName) : fileName_(lockFileName) {}

FolderLock::~FolderLock() { Unlock(); }

bool FolderLock::TryLock() {
  Unlock();
  lastError_ = 0;
  const int fd = OpenLockFile(fileName_);
  struct stat folder {};
  if (fd < 0 || ::stat(".", &folder) != 0) {
    lastError_ = errno;
    if (fd >= 0) CurrentDisk().Close(fd);
    return false;
  }
  if (CurrentDisk().Lock(fd) == 0) {
    fd_ = fd;
    folderDevice_ = folder.st_dev;
    folderInode_ = folder.st_ino;
    return true;
  }
  const int lockError = errno;
  CurrentDisk().Close(fd);
  // A lock held elsewhere returns false with LastError left 0, which tells a busy lock apart from
  // a failure.
  if (lockError == EAGAIN || lockError == EACCES) return false;
  lastError_ = lockError;
  return false;
}

void FolderLock::Unlock() {
  if (IsLocked()) CurrentDisk().Close(fd_);  // closing the last descriptor gives the lock back
  fd_ = -1;
}

bool FolderLock::CoversCurrentDirectory() const {
  struct stat current {};
  if (!IsLocked() || ::stat(".", &current) != 0) return false;
  return folderDevice_ == current.st_dev && folderInode_ == current.st_ino;
}

}  // namespace folderlock

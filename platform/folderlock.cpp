#include "platform/folderlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dosfile.h"
#include "platform/fileseam.h"
#include "platform/filereplace.h"
#include "platform/runtime.h"

namespace folderlock {
namespace {

// Never through a link, never on a FIFO left at the name.
int OpenLockFile(const std::string& name) {
  const mode_t mode = filereplace::ForNewFile().mode;
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  struct stat status {};
  if (fd < 0 || (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))) return fd;
  ::close(fd);
  errno = dosfile::NotRegularFile;
  return -1;
}

bool LockWhole(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

}  // namespace

FolderLock::FolderLock(std::string_view lockFileName) : fileName_(lockFileName) {}

FolderLock::~FolderLock() { Unlock(); }

bool FolderLock::TryLock() {
  Unlock();
  lastError_ = 0;
  if (fileseam::FailureInjected("Lock", fileName_)) runtime::RunTimeError(runtime::ReadFailed, "Lock", fileName_);
  const int fd = OpenLockFile(fileName_);
  struct stat folder {};
  if (fd < 0 || ::stat(".", &folder) != 0) {
    lastError_ = errno;
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (LockWhole(fd)) {
    fd_ = fd;
    folderDevice_ = folder.st_dev;
    folderInode_ = folder.st_ino;
    return true;
  }
  const int lockError = errno;
  ::close(fd);
  if (lockError == EAGAIN || lockError == EACCES) return false;
  lastError_ = lockError;
  return false;
}

void FolderLock::Unlock() {
  if (IsLocked()) ::close(fd_);  // closing the last descriptor gives the lock back
  fd_ = -1;
}

bool FolderLock::CoversCurrentDirectory() const {
  struct stat current {};
  if (!IsLocked() || ::stat(".", &current) != 0) return false;
  return folderDevice_ == current.st_dev && folderInode_ == current.st_ino;
}

}  // namespace folderlock

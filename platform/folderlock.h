// An exclusive lock on the current folder, held on a lock file in it. A write lock on a file
// opened for writing (an open file description lock) also holds where the folder lies on NFS,
// which honours no exclusive flock on a folder opened for reading. It is advisory: it binds
// only the programs that take it. The kernel gives it back when the process ends, however it
// ends, so a killed program never leaves it behind; the lock file itself stays.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace folderlock {

class FolderLock {
 public:
  explicit FolderLock(std::string_view lockFileName);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock without waiting; false when another holder has it (another program, or
  // another FolderLock of this one), LastError then 0, or when the lock file cannot be made
  // or opened for writing (a folder the user may not write, a read-only file system),
  // LastError then the operating system's error code.
  bool TryLock();
  int LastError() const { return lastError_; }
  void Unlock();
  bool IsLocked() const { return fd_ >= 0; }
  // True while the lock is held on the folder that is current now.
  bool CoversCurrentDirectory() const;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  int fd_ = -1;
  int lastError_ = 0;
  dev_t folderDevice_ = 0;
  ino_t folderInode_ = 0;
};

}  // namespace folderlock

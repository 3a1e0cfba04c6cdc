/*
 * A platform::Disk that passes each call on to the system disk and, on request, fails, records,
 * watches or interrupts them, with its settings kept in this namespace's globals. The public
 * functions change those globals and install the disk on first use. A call on a file name, or on a
 * descriptor this disk opened, goes through Fails, which runs the watcher, records the call while
 * recording is on, and counts down to the one failure asked for. Reads, writes and closes also
 * pass through Interrupted, which turns each setting on and off in turn.
 */
#include "tests/support/filefaults.h"

#include <cerrno>
#include <map>
#include <memory>
#include <string_view>

#include "platform/disk.h"

namespace filefaults {
namespace {

// Calls left until the failure; 0 means no failure is pending, and it drops back to 0 once the
// failure is made.
int operationsUntilFailure = 0;
bool fired = false;
std::string failed;
bool recording = false;
std::vector<std::string> recorded;
bool interrupting = false;
bool interruptNext = false;
void (*watcher)() = nullptr;

bool CountDownToFailure() {
  // With FailOperation(2), the first call takes the count from 2 to 1 and passes, and the second
  // takes it to 0 and fails. At 0 nothing is decremented, so the failure is made once.
  if (operationsUntilFailure == 0 || --operationsUntilFailure != 0) return false;
  fired = true;
  return true;
}

// True when this operation is made to fail, with errno then EIO.
bool Fails(std::string_view operation, std::string_view file) {
  // The watcher runs before recording and counting, so it also sees the call that is about to
  // fail.
  if (watcher != nullptr) watcher();
  const std::string named = std::string(operation) + " " + std::string(file);
  if (recording) recorded.push_back(named);
  if (!CountDownToFailure()) return false;
  failed = named;
  errno = EIO;
  return true;
}

// True when a signal interrupts this call, with errno then EINTR.
bool Interrupted() {
  if (!interrupting) return false;
  // Each call toggles the flag, so after InterruptEveryOtherCall(true) the first call is
  // interrupted, the second passes, the third is interrupted, and so on.
  interruptNext = !interruptNext;
  if (!interruptNext) return false;
  errno = EINTR;
  return true;
}

class FaultingDisk final : public platform::Disk {
 public:
  int Open(const char* name, int flags) override {
    // A failed open never reaches the system, so no descriptor is made or named.
    return Fails("Open", name) ? -1 : Named(system_.Open(name, flags), name);
  }
  int Create(const char* name, int flags, mode_t mode) override {
    return Fails("Create", name) ? -1 : Named(system_.Create(name, flags, mode), name);
  }
  ssize_t Read(int fd, void* bytes, std::size_t count) override {
    // An interrupted call stops here, so it is neither recorded nor counted toward a failure.
    if (Interrupted() || FailsOn("Read", fd)) return -1;
    return system_.Read(fd, bytes, count);
  }
  ssize_t ReadAt(int fd, void* bytes, std::size_t count, off_t offset) override {
    if (Interrupted() || FailsOn("Read", fd)) return -1;
    return system_.ReadAt(fd, bytes, count, offset);
  }
  ssize_t Write(int fd, const void* bytes, std::size_t count) override {
    if (Interrupted() || FailsOn("Write", fd)) return -1;
    return system_.Write(fd, bytes, count);
  }
  off_t Seek(int fd, off_t offset, int whence) override {
    return FailsOn("Seek", fd) ? -1 : system_.Seek(fd, offset, whence);
  }
  int Truncate(int fd, off_t length) override { return FailsOn("Truncate", fd) ? -1 : system_.Truncate(fd, length); }
  int Status(int fd, struct stat& status) override { return FailsOn("Status", fd) ? -1 : system_.Status(fd, status); }
  int StatusOf(const char* name, struct stat& status) override {
    return Fails("Status", name) ? -1 : system_.StatusOf(name, status);
  }
  int Commit(int fd) override { return FailsOn("Commit", fd) ? -1 : system_.Commit(fd); }

  // The descriptor is gone whatever the close reports, the failures made here included.
  int Close(int fd) override {
    // The failure is decided first, but the system close still runs. errno is set again afterwards
    // because the real close may overwrite it. When the call fails, Interrupted is skipped, so the
    // interrupt pattern does not advance.
    const bool fails = FailsOn("Close", fd);
    names_.erase(fd);
    const int closed = system_.Close(fd);
    if (fails) errno = EIO;
    return fails || Interrupted() ? -1 : closed;
  }

  // A rename is named by its source path only.
  int Rename(const char* from, const char* to) override { return Fails("Rename", from) ? -1 : system_.Rename(from, to); }
  int Erase(const char* name) override { return Fails("Erase", name) ? -1 : system_.Erase(name); }
  int SyncFolder(const char* folder) override { return Fails("SyncFolder", folder) ? -1 : system_.SyncFolder(folder); }
  int Lock(int fd) override { return FailsOn("Lock", fd) ? -1 : system_.Lock(fd); }

 private:
  int Named(int fd, const char* name) {
    // Only descriptors that opened are named; a -1 is returned as it came.
    if (fd >= 0) names_[fd] = name;
    return fd;
  }

  bool FailsOn(std::string_view operation, int fd) {
    const auto named = names_.find(fd);
    // A descriptor never named here (a pipe, the terminal) never reaches Fails, so it is not
    // watched, recorded or counted.
    return named != names_.end() && Fails(operation, named->second);
  }

  platform::Disk& system_ = platform::SystemDisk();
  std::map<int, std::string> names_;  // of the descriptors open on files
};

void Install() {
  // The disk is installed only when none is, and it then stays for the rest of the process.
  if (!platform::Disks::IsInstalled()) platform::Disks::Install(std::make_unique<FaultingDisk>());
}

}  // namespace

void FailOperation(int n) {
  Install();
  // Each call starts a new countdown and clears the outcome of the previous one.
  operationsUntilFailure = n;
  fired = false;
  failed.clear();
}

bool FailureFired() { return fired; }

std::string FailedOperation() { return failed; }

void RecordOperations() {
  Install();
  recorded.clear();
  recording = true;
}

std::vector<std::string> StopRecording() {
  recording = false;
  // The list is moved out; RecordOperations clears it before it is used again.
  return std::move(recorded);
}

void InterruptEveryOtherCall(bool on) {
  Install();
  interrupting = on;
  // Reset so that the first call after turning interrupts on is the one interrupted.
  interruptNext = false;
}

void WatchOperations(void (*watch)()) {
  Install();
  watcher = watch;
}

}  // namespace filefaults

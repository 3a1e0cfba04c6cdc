#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/fileseam.h"
#include "platform/runtime.h"

namespace dosfile {
namespace {

constexpr std::size_t TextBufferSize = 64 * 1024;
// Records read ahead at most, about 80 KB of phone records: large enough that a file read
// front to back costs few system calls, small enough that a short read costs little.
constexpr std::size_t MostAheadRecords = 256;
constexpr mode_t NewFileMode = 0666;

fileseam::FailureCheck failureCheck = nullptr;
fileseam::InterruptCheck interruptCheck = nullptr;

// True when a test made this operation fail; errno is then set as a disk failure.
bool InjectedFailure() {
  if (failureCheck == nullptr || !failureCheck()) return false;
  errno = EIO;
  return true;
}

// True when a test made a signal interrupt this system call; errno is then EINTR.
bool InjectedInterrupt() {
  if (interruptCheck == nullptr || !interruptCheck()) return false;
  errno = EINTR;
  return true;
}

// A signal (a terminal resize, say) can interrupt a read or write before it moves a byte,
// on a network file system above all: the call is simply made again.
template <typename SystemCall>
ssize_t RetryingInterrupted(SystemCall call) {
  for (;;) {
    const ssize_t moved = InjectedInterrupt() ? -1 : call();
    if (moved >= 0 || errno != EINTR) return moved;
  }
}

ssize_t ReadRetrying(int fd, char* bytes, std::size_t count) {
  return RetryingInterrupted([&] { return ::read(fd, bytes, count); });
}

// On Linux the descriptor is gone even when close reports EINTR, so that counts as done:
// closing it again could close a file opened since under the same number.
bool CloseDescriptor(int fd) {
  const bool closed = ::close(fd) == 0 && !InjectedInterrupt();
  return closed || errno == EINTR;
}

// Ends the program with the run-time error for errno; a disk failure that has no number
// of its own counts as a failed read or write, as the operation was one or the other.
[[noreturn]] void Fail(std::string_view operation, std::string_view name, int diskErrorNumber) {
  runtime::RunTimeError(runtime::ErrorNumberFor(errno, diskErrorNumber), operation, name);
}

[[noreturn]] void FailNotOpen(std::string_view operation, std::string_view name) {
  runtime::RunTimeError(runtime::FileNotOpen, operation, name);
}

// A directory is no file: reading one is refused at the open, as writing one is.
int OpenFile(const std::string& name, int flags) {
  const int fd = ::open(name.c_str(), flags | O_CLOEXEC, NewFileMode);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode)) return fd;
  ::close(fd);
  errno = EISDIR;
  return -1;
}

// False when the operating system failed; a disk that takes no byte is full.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = RetryingInterrupted([&] { return ::write(fd, bytes, count); });
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// The number of bytes read, or -1 when the operating system failed.
ssize_t ReadUpTo(int fd, char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ReadRetrying(fd, bytes + done, count - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// A rename is durable only once the directory that holds both names is.
bool SyncCurrentDirectory() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  errno = syncError;
  return synced;
}

}  // namespace

// ---- RecordFile ----

RecordFile::RecordFile(std::string_view name, int recordSize)
    : name_(name), recordSize_(static_cast<std::size_t>(recordSize)) {}

RecordFile::~RecordFile() {
  if (IsOpen()) ::close(fd_);
}

bool RecordFile::Open() { return OpenWith(O_RDWR); }

bool RecordFile::OpenForReading() { return OpenWith(O_RDONLY); }

bool RecordFile::OpenWith(int flags) {
  if (IsOpen()) ::close(fd_);
  fd_ = -1;
  ForgetReadAhead();
  if (InjectedFailure()) {
    lastError_ = errno;
    return false;
  }
  fd_ = OpenFile(name_, flags);
  if (fd_ < 0) lastError_ = errno;
  return IsOpen();
}

void RecordFile::Create() {
  if (IsOpen()) ::close(fd_);
  fd_ = -1;
  ForgetReadAhead();
  if (InjectedFailure()) Fail("Create", runtime::WriteFailed);
  fd_ = OpenFile(name_, O_RDWR | O_CREAT | O_TRUNC);
  if (fd_ < 0) Fail("Create", runtime::WriteFailed);
}

std::int64_t RecordFile::Size() {
  BeginOperation("Size", runtime::ReadFailed);
  return LengthInBytes("Size") / static_cast<std::int64_t>(recordSize_);
}

void RecordFile::Seek(std::int64_t index) {
  BeginOperation("Seek", runtime::ReadFailed);
  const auto size = static_cast<std::int64_t>(recordSize_);
  if (index < 0 || index > std::numeric_limits<off_t>::max() / size) {
    errno = EINVAL;
    Fail("Seek", runtime::ReadFailed);
  }
  ForgetReadAhead();  // after a jump the next read is likely to be a single record
  if (::lseek(fd_, static_cast<off_t>(index * size), SEEK_SET) < 0) Fail("Seek", runtime::ReadFailed);
}

void RecordFile::Read(void* record) {
  BeginOperation("Read", runtime::ReadFailed);
  if (!HasReadAhead()) ReadAhead();
  std::memcpy(record, ahead_.data() + aheadPosition_, recordSize_);
  aheadPosition_ += recordSize_;
}

std::int64_t RecordFile::ReadAt(std::int64_t index, void* records, std::int64_t count) {
  BeginOperation("Read", runtime::ReadFailed);
  const auto size = static_cast<std::int64_t>(recordSize_);
  if (index < 0 || count < 0 || index > std::numeric_limits<off_t>::max() / size - count) {
    errno = EINVAL;
    Fail("Read", runtime::ReadFailed);
  }
  auto* bytes = static_cast<char*>(records);
  const auto start = static_cast<off_t>(index * size);
  const auto wanted = static_cast<std::size_t>(count * size);
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t got = RetryingInterrupted(
        [&] { return ::pread(fd_, bytes + done, wanted - done, start + static_cast<off_t>(done)); });
    if (got < 0) Fail("Read", runtime::ReadFailed);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done / recordSize_);
}

void RecordFile::Write(const void* record) { WriteMany(record, 1); }

void RecordFile::WriteMany(const void* records, std::int64_t count) {
  BeginOperation("Write", runtime::WriteFailed);
  DropReadAhead();
  const std::size_t bytes = static_cast<std::size_t>(count) * recordSize_;
  if (!WriteAll(fd_, static_cast<const char*>(records), bytes)) Fail("Write", runtime::WriteFailed);
}

bool RecordFile::Eof() {
  BeginOperation("Eof", runtime::ReadFailed);
  if (HasReadAhead()) return false;
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) Fail("Eof", runtime::ReadFailed);
  return position >= LengthInBytes("Eof");
}

void RecordFile::Commit() {
  BeginOperation("Commit", runtime::WriteFailed);
  if (::fsync(fd_) != 0) Fail("Commit", runtime::WriteFailed);
}

void RecordFile::Close() {
  BeginOperation("Close", runtime::WriteFailed);
  const bool closed = CloseDescriptor(fd_);
  fd_ = -1;
  ForgetReadAhead();
  if (!closed) Fail("Close", runtime::WriteFailed);
}

void RecordFile::BeginOperation(std::string_view operation, int diskErrorNumber) const {
  if (!IsOpen()) FailNotOpen(operation, name_);
  if (InjectedFailure()) Fail(operation, diskErrorNumber);
}

void RecordFile::Fail(std::string_view operation, int diskErrorNumber) const {
  dosfile::Fail(operation, name_, diskErrorNumber);
}

// Reads as many whole records as are asked for this time; a fragment shorter than a
// record is left unread, so that the read that reaches it fails.
void RecordFile::ReadAhead() {
  ahead_.resize(nextAheadRecords_ * recordSize_);
  aheadPosition_ = 0;
  const ssize_t got = ReadUpTo(fd_, ahead_.data(), ahead_.size());
  if (got < 0) {
    ahead_.clear();
    Fail("Read", runtime::ReadFailed);
  }
  const std::size_t whole = static_cast<std::size_t>(got) / recordSize_ * recordSize_;
  const auto fragment = static_cast<off_t>(static_cast<std::size_t>(got) - whole);
  ahead_.resize(whole);
  if (fragment > 0 && ::lseek(fd_, -fragment, SEEK_CUR) < 0) Fail("Read", runtime::ReadFailed);
  if (whole == 0) runtime::RunTimeError(runtime::ReadFailed, "Read", name_);
  nextAheadRecords_ = std::min(nextAheadRecords_ * 2, MostAheadRecords);
}

void RecordFile::ForgetReadAhead() {
  ahead_.clear();
  aheadPosition_ = 0;
  nextAheadRecords_ = 1;
}

void RecordFile::DropReadAhead() {
  const auto unread = static_cast<off_t>(ahead_.size() - aheadPosition_);
  ForgetReadAhead();
  if (unread > 0 && ::lseek(fd_, -unread, SEEK_CUR) < 0) Fail("Seek", runtime::ReadFailed);
}

std::int64_t RecordFile::LengthInBytes(std::string_view operation) const {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) Fail(operation, runtime::ReadFailed);
  return static_cast<std::int64_t>(status.st_size);
}

// ---- TextFile ----

TextFile::TextFile(std::string_view name) : name_(name) {}

TextFile::~TextFile() { Release(); }

bool TextFile::OpenRead() {
  Release();
  if (InjectedFailure()) {
    lastError_ = errno;
    return false;
  }
  fd_ = OpenFile(name_, O_RDONLY);
  if (fd_ < 0) {
    lastError_ = errno;
    return false;
  }
  mode_ = Mode::Reading;
  return true;
}

void TextFile::Create() {
  Release();
  if (InjectedFailure()) Fail("Create", runtime::WriteFailed);
  fd_ = OpenFile(name_, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd_ < 0) Fail("Create", runtime::WriteFailed);
  mode_ = Mode::Writing;
}

bool TextFile::ReadLine(std::string& line) {
  BeginOperation("ReadLine", mode_ == Mode::Reading, runtime::ReadFailed);
  line.clear();
  bool gotAnything = false;
  while (readPosition_ < buffer_.size() || FillBuffer()) {
    gotAnything = true;
    const char* unread = buffer_.data() + readPosition_;
    const std::size_t available = buffer_.size() - readPosition_;
    const auto* lineFeed = static_cast<const char*>(std::memchr(unread, '\n', available));
    if (lineFeed == nullptr) {
      line.append(unread, available);
      readPosition_ = buffer_.size();
      continue;
    }
    const auto length = static_cast<std::size_t>(lineFeed - unread);
    line.append(unread, length);
    readPosition_ += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  return gotAnything;
}

void TextFile::WriteLine(std::string_view text) {
  BeginOperation("WriteLine", mode_ == Mode::Writing, runtime::WriteFailed);
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  buffer_.push_back('\r');
  buffer_.push_back('\n');
  if (buffer_.size() >= TextBufferSize) WriteBuffer("WriteLine");
}

void TextFile::Commit() {
  BeginOperation("Commit", mode_ == Mode::Writing, runtime::WriteFailed);
  WriteBuffer("Commit");
  if (::fsync(fd_) != 0) Fail("Commit", runtime::WriteFailed);
}

void TextFile::Close() {
  const int diskErrorNumber = mode_ == Mode::Writing ? runtime::WriteFailed : runtime::ReadFailed;
  BeginOperation("Close", IsOpen(), diskErrorNumber);
  if (mode_ == Mode::Writing) WriteBuffer("Close");
  const bool closed = CloseDescriptor(fd_);
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
  readPosition_ = 0;
  if (!closed) Fail("Close", diskErrorNumber);
}

void TextFile::BeginOperation(std::string_view operation, bool usable, int diskErrorNumber) const {
  if (!usable) FailNotOpen(operation, name_);
  if (InjectedFailure()) Fail(operation, diskErrorNumber);
}

void TextFile::Fail(std::string_view operation, int diskErrorNumber) const {
  dosfile::Fail(operation, name_, diskErrorNumber);
}

bool TextFile::FillBuffer() {
  buffer_.resize(TextBufferSize);
  const ssize_t got = ReadRetrying(fd_, buffer_.data(), TextBufferSize);
  if (got < 0) Fail("ReadLine", runtime::ReadFailed);
  buffer_.resize(static_cast<std::size_t>(got));
  readPosition_ = 0;
  return got > 0;
}

void TextFile::WriteBuffer(std::string_view operation) {
  if (!WriteAll(fd_, buffer_.data(), buffer_.size())) Fail(operation, runtime::WriteFailed);
  buffer_.clear();
}

// Closes without a report; what was written is kept as far as the disk takes it.
void TextFile::Release() {
  if (IsOpen()) {
    if (mode_ == Mode::Writing) WriteAll(fd_, buffer_.data(), buffer_.size());
    ::close(fd_);
  }
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
  readPosition_ = 0;
}

// ---- FileView ----

FileView::FileView(std::string_view name) : name_(name) {}

FileView::~FileView() { Release(); }

bool FileView::Open() {
  Release();
  if (InjectedFailure()) {
    lastError_ = errno;
    return false;
  }
  const int fd = OpenFile(name_, O_RDONLY);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) {
    lastError_ = errno;
    if (fd >= 0) ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  const int mapError = errno;
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) {
    lastError_ = mapError;
    return false;
  }
  bytes_ = static_cast<const char*>(mapped);
  size_ = size;
  return true;
}

void FileView::Release() {
  if (bytes_ != nullptr) ::munmap(const_cast<char*>(bytes_), size_);
  bytes_ = nullptr;
  size_ = 0;
}

// ---- Directory entries ----

bool Exists(std::string_view name) {
  if (InjectedFailure()) Fail("Exists", name, runtime::ReadFailed);
  const std::string path(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return !S_ISDIR(status.st_mode);
  if (errno == ENOENT || errno == ENOTDIR) return false;
  Fail("Exists", name, runtime::ReadFailed);
}

void Erase(std::string_view name) {
  if (InjectedFailure()) Fail("Erase", name, runtime::WriteFailed);
  const std::string path(name);
  if (::unlink(path.c_str()) != 0) Fail("Erase", name, runtime::WriteFailed);
}

void Rename(std::string_view from, std::string_view to) {
  if (InjectedFailure()) Fail("Rename", from, runtime::WriteFailed);
  const std::string fromPath(from);
  const std::string toPath(to);
  if (std::rename(fromPath.c_str(), toPath.c_str()) != 0) Fail("Rename", from, runtime::WriteFailed);
  if (!SyncCurrentDirectory()) Fail("Rename", from, runtime::WriteFailed);
}

void EraseIfPresent(std::string_view name) {
  const std::string path(name);
  ::unlink(path.c_str());
}

// ---- DirectoryLock ----

DirectoryLock::~DirectoryLock() { Unlock(); }

bool DirectoryLock::TryLock() {
  Unlock();
  if (InjectedFailure()) Fail("Lock", ".", runtime::ReadFailed);
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("Lock", ".", runtime::ReadFailed);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return true;
  }
  const int lockError = errno;
  ::close(fd);
  errno = lockError;
  if (lockError == EWOULDBLOCK) return false;
  Fail("Lock", ".", runtime::ReadFailed);
}

void DirectoryLock::Unlock() {
  if (IsLocked()) ::close(fd_);  // closing the last descriptor gives the lock back
  fd_ = -1;
}

bool DirectoryLock::CoversCurrentDirectory() const {
  struct stat locked {};
  struct stat current {};
  if (!IsLocked() || ::fstat(fd_, &locked) != 0 || ::stat(".", &current) != 0) return false;
  return locked.st_dev == current.st_dev && locked.st_ino == current.st_ino;
}

}  // namespace dosfile

namespace fileseam {

void SetFailureCheck(FailureCheck check) { dosfile::failureCheck = check; }

void SetInterruptCheck(InterruptCheck check) { dosfile::interruptCheck = check; }

}  // namespace fileseam

/*
 * Record files and text files run over the current disk, and every failure except opening an
 * existing file ends the program through the run time's error report. RecordFile reads through a
 * buffer of whole records that starts at one record per refill and doubles, up to 256, while
 * reading goes on. Opening, creating, seeking and closing reset that buffer, and a write first
 * moves the file position back over its unread part. TextFile keeps one buffer, which holds input
 * while reading and pending output while writing; its mode tells which. Files are made through
 * filereplace, and scratch files stay noted as unfinished until they are erased.
 */
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/disk.h"
#include "platform/fdio.h"
#include "platform/filereplace.h"
#include "platform/runtime.h"

namespace dosfile {
namespace {

using platform::CurrentDisk;

// Writing flushes once the buffered output reaches this many bytes, and each refill while reading
// asks for this many.
constexpr std::size_t TextBufferSize = 64 * 1024;
// Records read ahead at most, about 80 KB of phone records: large enough that a file read
// front to back costs few system calls, small enough that a short read costs little.
constexpr std::size_t MostAheadRecords = 256;

// One read, retried only when interrupted; the text reader takes any positive count as progress.
ssize_t ReadRetrying(int fd, char* bytes, std::size_t count) {
  return fdio::RetryingInterrupted([&] { return CurrentDisk().Read(fd, bytes, count); });
}

// A reason is added only for the refusal this module makes itself; ordinary errno values are left
// to the run time's report.
std::string NameWithReason(std::string_view name, int error) {
  std::string text(name);
  if (error == NotRegularFile) text += " (not a regular file)";
  return text;
}

// Ends the program with the run-time error for errno; a disk failure that has no number
// of its own counts as a failed read or write, as the operation was one or the other.
[[noreturn]] void Fail(std::string_view operation, std::string_view name, int diskErrorNumber) {
  // errno is read before anything else runs, so building the message cannot overwrite it.
  const int error = errno;
  runtime::RunTimeError(runtime::ErrorNumberFor(error, diskErrorNumber), operation, NameWithReason(name, error));
}

[[noreturn]] void FailNotOpen(std::string_view operation, std::string_view name) {
  runtime::RunTimeError(runtime::FileNotOpen, operation, name);
}


// Asks for the file's written pages to go to the disk now, without waiting for them. Only a
// head start for the sync that follows, which reports any failure: a refusal is none.
void StartWriteBack(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

// Makes the file new: see filereplace::CreateNew. Scratch files are removed again when the
// program stops on a failure before they were renamed or erased.
int CreateFile(const std::string& name, const filereplace::Permissions& permissions, int flags, bool scratch) {
  // Only a file that was actually made is noted as unfinished, so a failed create leaves nothing
  // to remove.
  const int fd = filereplace::CreateNew(name, permissions, flags);
  if (fd >= 0 && scratch) filereplace::NoteUnfinished(name);
  return fd;
}

}  // namespace

int OpenExisting(const std::string& name, int flags) {
  // O_NONBLOCK keeps a FIFO or a device at the name from hanging the open; fstat then decides
  // whether the descriptor is kept.
  const int fd = CurrentDisk().Open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd < 0) return fd;
  const bool known = CurrentDisk().Status(fd, status) == 0;
  if (known && S_ISREG(status.st_mode)) {
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  // The chosen error survives the close: fstat's own errno when the type is unknown, EISDIR for a
  // directory, NotRegularFile for anything else.
  const int error = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : NotRegularFile;
  CurrentDisk().Close(fd);
  errno = error;
  return -1;
}

// ---- RecordFile ----

RecordFile::RecordFile(std::string_view name, int recordSize)
    : name_(name), recordSize_(static_cast<std::size_t>(recordSize)) {}

RecordFile::~RecordFile() {
  // A close failure goes unchecked here; Close is the call that reports one.
  if (IsOpen()) CurrentDisk().Close(fd_);
}

bool RecordFile::Open() { return OpenWith(O_RDWR); }

bool RecordFile::OpenForReading() { return OpenWith(O_RDONLY); }

bool RecordFile::OpenWith(int flags) {
  // An open file is closed first and the read-ahead reset, so a reopen starts at record 0 with a
  // one-record first read; fd_ becomes -1 before the open, so a failure leaves the object closed.
  if (IsOpen()) CurrentDisk().Close(fd_);
  fd_ = -1;
  ForgetReadAhead();
  fd_ = OpenExisting(name_, flags);
  if (fd_ < 0) lastError_ = errno;
  return IsOpen();
}

void RecordFile::Create(const filereplace::Permissions& permissions) { CreateWith(permissions, false); }

void RecordFile::CreateScratch(const filereplace::Permissions& permissions) { CreateWith(permissions, true); }

void RecordFile::CreateWith(const filereplace::Permissions& permissions, bool scratch) {
  if (IsOpen()) CurrentDisk().Close(fd_);
  fd_ = -1;
  ForgetReadAhead();
  fd_ = CreateFile(name_, permissions, O_RDWR, scratch);
  // Unlike OpenWith, a failure ends the program instead of returning false.
  if (fd_ < 0) Fail("Create", runtime::WriteFailed);
}

std::int64_t RecordFile::Size() {
  RequireOpen("Size");
  // Integer division drops a trailing fragment: 1000 bytes of 96-byte records give 10 records.
  return LengthInBytes("Size") / static_cast<std::int64_t>(recordSize_);
}

std::int64_t RecordFile::SizeInBytes() {
  // The fstat length, fragment included, reported under the same operation name as Size.
  RequireOpen("Size");
  return LengthInBytes("Size");
}

void RecordFile::Seek(std::int64_t index) {
  RequireOpen("Seek");
  const auto size = static_cast<std::int64_t>(recordSize_);
  // Keeps index * recordSize within off_t; a negative or overlarge index is reported as a failed
  // read with EINVAL.
  if (index < 0 || index > std::numeric_limits<off_t>::max() / size) {
    errno = EINVAL;
    Fail("Seek", runtime::ReadFailed);
  }
  ForgetReadAhead();  // after a jump the next read is likely to be a single record
  if (CurrentDisk().Seek(fd_, static_cast<off_t>(index * size), SEEK_SET) < 0) Fail("Seek", runtime::ReadFailed);
}

void RecordFile::Read(void* record) {
  RequireOpen("Read");
  // ReadAhead ends the program when no whole record is left, so the copy below always has a full
  // record to take.
  if (!HasReadAhead()) ReadAhead();
  std::memcpy(record, ahead_.data() + aheadPosition_, recordSize_);
  aheadPosition_ += recordSize_;
}

std::int64_t RecordFile::ReadAt(std::int64_t index, void* records, std::int64_t count) {
  RequireOpen("Read");
  const auto size = static_cast<std::int64_t>(recordSize_);
  // pread leaves both the file position and the read-ahead buffer untouched; this check keeps
  // (index + count) * size within off_t.
  if (index < 0 || count < 0 || index > std::numeric_limits<off_t>::max() / size - count) {
    errno = EINVAL;
    Fail("Read", runtime::ReadFailed);
  }
  auto* bytes = static_cast<char*>(records);
  const auto start = static_cast<off_t>(index * size);
  const auto wanted = static_cast<std::size_t>(count * size);
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t got = fdio::RetryingInterrupted(
        [&] { return CurrentDisk().ReadAt(fd_, bytes + done, wanted - done, start + static_cast<off_t>(done)); });
    if (got < 0) Fail("Read", runtime::ReadFailed);
    // End of file stops the loop and done is divided down to whole records: asking for 3 records
    // of 100 bytes when 250 bytes remain returns 2.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done / recordSize_);
}

void RecordFile::Write(const void* record) { WriteMany(record, 1); }

void RecordFile::WriteMany(const void* records, std::int64_t count) {
  RequireOpen("Write");
  // Read-ahead is dropped first so that the write lands at the reader's position, not after the
  // records fetched ahead.
  DropReadAhead();
  const std::size_t bytes = static_cast<std::size_t>(count) * recordSize_;
  // The start position and the length before the write decide below whether this write was an
  // append that may be cut back.
  const off_t start = CurrentDisk().Seek(fd_, 0, SEEK_CUR);
  if (start < 0) Fail("Write", runtime::WriteFailed);
  const std::int64_t length = LengthInBytes("Write");
  if (fdio::WriteAll(fd_, {static_cast<const char*>(records), bytes})) {
    if (writeBack_) StartWriteBack(fd_);
    return;
  }
  // An append that the disk took only in part would leave a fragment of a record at the
  // end: the file is cut back to where the append began, so it stays whole.
  const int error = errno;
  // Only a write that began at or beyond the old end is cut back; cutting inside the file would
  // lose records that were already there.
  if (start >= length && CurrentDisk().Truncate(fd_, start) != 0) {
    // A disk that refuses even that keeps the fragment; the write's failure is reported.
  }
  // The truncate may have replaced the write's errno, so the saved one is put back for the report.
  errno = error;
  Fail("Write", runtime::WriteFailed);
}

bool RecordFile::Eof() {
  RequireOpen("Eof");
  // Unread records in the buffer mean the reader is not at the end, even though the file position
  // already is; otherwise the real position is compared with the fstat length.
  if (HasReadAhead()) return false;
  const off_t position = CurrentDisk().Seek(fd_, 0, SEEK_CUR);
  if (position < 0) Fail("Eof", runtime::ReadFailed);
  return position >= LengthInBytes("Eof");
}

void RecordFile::Commit() {
  RequireOpen("Commit");
  if (CurrentDisk().Commit(fd_) != 0) Fail("Commit", runtime::WriteFailed);
}

void RecordFile::Close() {
  RequireOpen("Close");
  // The descriptor is forgotten before a failed close is reported, as it is gone either way.
  const bool closed = fdio::CloseDescriptor(fd_);
  fd_ = -1;
  ForgetReadAhead();
  if (!closed) Fail("Close", runtime::WriteFailed);
}

void RecordFile::RequireOpen(std::string_view operation) const {
  if (!IsOpen()) FailNotOpen(operation, name_);
}

void RecordFile::Fail(std::string_view operation, int diskErrorNumber) const {
  dosfile::Fail(operation, name_, diskErrorNumber);
}

// Reads as many whole records as are asked for this time; a fragment shorter than a
// record is left unread, so that the read that reaches it fails.
void RecordFile::ReadAhead() {
  // Refill sizes run 1, 2, 4, and so on up to 256 records, and go back to 1 after any reset.
  ahead_.resize(nextAheadRecords_ * recordSize_);
  aheadPosition_ = 0;
  const ssize_t got = fdio::ReadUpTo(fd_, ahead_.data(), ahead_.size());
  if (got < 0) {
    ahead_.clear();
    Fail("Read", runtime::ReadFailed);
  }
  // With 100-byte records and 250 bytes read, whole is 200, and the file position is moved back 50
  // bytes so that it stays on a record boundary.
  const std::size_t whole = static_cast<std::size_t>(got) / recordSize_ * recordSize_;
  const auto fragment = static_cast<off_t>(static_cast<std::size_t>(got) - whole);
  ahead_.resize(whole);
  if (fragment > 0 && CurrentDisk().Seek(fd_, -fragment, SEEK_CUR) < 0) Fail("Read", runtime::ReadFailed);
  // No whole record came back: end of file, or only a fragment left, reported as error 100.
  if (whole == 0) runtime::RunTimeError(runtime::ReadFailed, "Read", name_);
  nextAheadRecords_ = std::min(nextAheadRecords_ * 2, MostAheadRecords);
}

void RecordFile::ForgetReadAhead() {
  ahead_.clear();
  aheadPosition_ = 0;
  nextAheadRecords_ = 1;
}

void RecordFile::DropReadAhead() {
  // After reading 3 of 8 records of 100 bytes that were fetched ahead, the file position moves
  // back 500 bytes, to the start of the fourth record.
  const auto unread = static_cast<off_t>(ahead_.size() - aheadPosition_);
  ForgetReadAhead();
  if (unread > 0 && CurrentDisk().Seek(fd_, -unread, SEEK_CUR) < 0) Fail("Seek", runtime::ReadFailed);
}

std::int64_t RecordFile::LengthInBytes(std::string_view operation) const {
  struct stat status {};
  if (CurrentDisk().Status(fd_, status) != 0) Fail(operation, runtime::ReadFailed);
  return static_cast<std::int64_t>(status.st_size);
}

// ---- TextFile ----

TextFile::TextFile(std::string_view name) : name_(name) {}

TextFile::~TextFile() { Release(); }

bool TextFile::OpenRead() {
  // Release drops any earlier file and buffer, so reading starts again at the beginning.
  Release();
  fd_ = OpenExisting(name_, O_RDONLY);
  if (fd_ < 0) {
    lastError_ = errno;
    return false;
  }
  mode_ = Mode::Reading;
  return true;
}

void TextFile::Create(const filereplace::Permissions& permissions) { CreateWith(permissions, false); }

void TextFile::CreateScratch(const filereplace::Permissions& permissions) { CreateWith(permissions, true); }

void TextFile::CreateWith(const filereplace::Permissions& permissions, bool scratch) {
  Release();
  fd_ = CreateFile(name_, permissions, O_WRONLY, scratch);
  if (fd_ < 0) Fail("Create", runtime::WriteFailed);
  mode_ = Mode::Writing;
}

// Buffer pieces are joined until a line feed is found, so a line may span refills. A last line
// without a line feed still counts, and only a CR directly before an LF is removed.
bool TextFile::ReadLine(std::string& line) {
  RequireUsable("ReadLine", mode_ == Mode::Reading);
  line.clear();
  bool gotAnything = false;
  // gotAnything turns true once any byte is seen, so an exhausted or empty file returns false,
  // while a final unterminated line returns true.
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
  RequireUsable("WriteLine", mode_ == Mode::Writing);
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  buffer_.push_back('\r');
  buffer_.push_back('\n');
  // The check runs after each whole line is added, so one write may carry more than 64 KB.
  if (buffer_.size() >= TextBufferSize) WriteBuffer("WriteLine");
}

void TextFile::Commit() {
  RequireUsable("Commit", mode_ == Mode::Writing);
  // The buffered lines are written before fsync, so they are part of what is made durable.
  WriteBuffer("Commit");
  if (CurrentDisk().Commit(fd_) != 0) Fail("Commit", runtime::WriteFailed);
}

void TextFile::Close() {
  // Chosen before the mode is reset below, so a failed close of a written file reports a write
  // failure.
  const int diskErrorNumber = mode_ == Mode::Writing ? runtime::WriteFailed : runtime::ReadFailed;
  RequireUsable("Close", IsOpen());
  if (mode_ == Mode::Writing) WriteBuffer("Close");
  const bool closed = fdio::CloseDescriptor(fd_);
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
  readPosition_ = 0;
  if (!closed) Fail("Close", diskErrorNumber);
}

void TextFile::RequireUsable(std::string_view operation, bool usable) const {
  if (!usable) FailNotOpen(operation, name_);
}

void TextFile::Fail(std::string_view operation, int diskErrorNumber) const {
  dosfile::Fail(operation, name_, diskErrorNumber);
}

bool TextFile::FillBuffer() {
  // A single read of up to 64 KB; a short count is kept as it is, and 0 means end of file.
  buffer_.resize(TextBufferSize);
  const ssize_t got = ReadRetrying(fd_, buffer_.data(), TextBufferSize);
  if (got < 0) Fail("ReadLine", runtime::ReadFailed);
  buffer_.resize(static_cast<std::size_t>(got));
  readPosition_ = 0;
  return got > 0;
}

void TextFile::WriteBuffer(std::string_view operation) {
  if (!fdio::WriteAll(fd_, {buffer_.data(), buffer_.size()})) Fail(operation, runtime::WriteFailed);
  if (writeBack_) StartWriteBack(fd_);
  // The buffer is cleared only after a full write, since a failed write ends the program first.
  buffer_.clear();
}

// Closes without a report; what was written is kept as far as the disk takes it.
void TextFile::Release() {
  // Buffered output is written as far as the disk takes it, and the errors of that write and of
  // the close are ignored, because Release runs in the destructor and before every open or create.
  if (IsOpen()) {
    if (mode_ == Mode::Writing) fdio::WriteAll(fd_, {buffer_.data(), buffer_.size()});
    CurrentDisk().Close(fd_);
  }
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
  readPosition_ = 0;
}

// ---- Directory entries ----

bool Exists(std::string_view name) {
  const std::string path(name);
  struct stat status {};
  // A directory at the name counts as absent; a missing file or a path through a non-directory
  // gives false, and any other stat failure ends the program.
  if (CurrentDisk().StatusOf(path.c_str(), status) == 0) return !S_ISDIR(status.st_mode);
  if (errno == ENOENT || errno == ENOTDIR) return false;
  Fail("Exists", name, runtime::ReadFailed);
}

void Erase(std::string_view name) {
  const std::string path(name);
  if (CurrentDisk().Erase(path.c_str()) != 0) Fail("Erase", name, runtime::WriteFailed);
  // The scratch note is dropped only after a successful erase, because a failed erase ends the
  // program first.
  filereplace::ForgetUnfinished(name);
}

void RenameOrFail(std::string_view from, std::string_view to) {
  // False here means the file is already in place and only the folder sync failed.
  if (!Rename(from, to)) runtime::RunTimeError(runtime::WriteFailed, "Sync", to);
}

bool Rename(std::string_view from, std::string_view to) {
  const filereplace::Outcome outcome = filereplace::PutInPlace(from, to);
  // Failed ends the program; Replaced gives true, and any other outcome gives false.
  if (outcome == filereplace::Outcome::Failed) Fail("Rename", from, runtime::WriteFailed);
  return outcome == filereplace::Outcome::Replaced;
}

void EraseIfPresent(std::string_view name) {
  const std::string path(name);
  // The result is ignored, so a missing file is no error; the scratch note is dropped either way.
  CurrentDisk().Erase(path.c_str());
  filereplace::ForgetUnfinished(name);
}

}  // namespace dosfile

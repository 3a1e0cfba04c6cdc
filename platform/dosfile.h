// Files in the current directory as the programs use them: files of fixed-size records,
// text files of CR LF lines, delete, rename and existence tests. (A read-only view of a
// whole file is fileview.)
//
// Only the opens of existing files report failure to the caller (as false, with the
// operating system's error code kept in LastError). Every other operation that fails ends
// the program with the run time's error report: 2 file not found, 3 path not found, 4 too
// many open files, 5 access denied, 100 read failed or past the end, 101 write failed or
// disk full, 103 file not open.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filereplace.h"

namespace dosfile {

// LastError of an open that found something other than a regular file (a FIFO, a device):
// it is refused without waiting on it.
inline constexpr int NotRegularFile = ENODEV;

// Opens an existing file with the open flags given; -1 with errno set when it cannot. Only a
// regular file is a file of the programs: a FIFO or a device at its name would hang the open
// or the reads while the program holds the lock, so it is opened without waiting and refused
// (NotRegularFile), and so is a directory (EISDIR).
int OpenExisting(const std::string& name, int flags);

// A file of records of one size, opened for reading and writing together. The file is
// closed when the object goes, without a report.
class RecordFile {
 public:
  RecordFile(std::string_view name, int recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the existing file at record 0; false when it cannot be opened.
  bool Open();
  // The same, for reading only: a file the program may not write can still be read.
  bool OpenForReading();
  // The operating system's error code of the last failed Open.
  int LastError() const { return lastError_; }
  // Makes the file new, empty, with the permissions given, and opens it at record 0: what
  // was at the name (a stale file, a link, a FIFO) is removed, never written through.
  void Create(const filereplace::Permissions& permissions = filereplace::ForNewFile());
  // The same for a scratch file, which is removed again if the program stops on a failure
  // before the file was renamed or erased.
  void CreateScratch(const filereplace::Permissions& permissions);

  // Whole records; a trailing fragment shorter than a record does not count.
  std::int64_t Size();
  std::int64_t SizeInBytes();
  // 0-based; a position beyond the end is allowed, the next read fails.
  void Seek(std::int64_t index);
  // Reads the record at the position and moves on by one; at or beyond the end, or
  // when less than a whole record is left, the read fails with error 100. Reading on from
  // record to record fetches the following records ahead, so a file read front to back
  // costs few system calls.
  void Read(void* record);
  // Reads up to count records from index (0-based) on without moving the position; returns
  // the number of whole records that were there.
  std::int64_t ReadAt(std::int64_t index, void* records, std::int64_t count);
  // Writes at the position (overwriting, or appending at the end) and moves on by one.
  void Write(const void* record);
  // Writes count records at the position in one step and moves on by count. An append that
  // fails is cut back, so no fragment of a record is left at the end.
  void WriteMany(const void* records, std::int64_t count);
  // True when the position is at or beyond the end of the file in bytes.
  bool Eof();
  // From now on what is written goes on to the disk at once, without waiting for it: for a
  // file that will be committed, whose Commit then finds little left to wait for.
  void WriteBackAsWritten() { writeBack_ = true; }
  // Makes what was written durable, so that a later rename of the file is too.
  void Commit();
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }

 private:
  bool OpenWith(int flags);
  void CreateWith(const filereplace::Permissions& permissions, bool scratch);
  void RequireOpen(std::string_view operation) const;
  [[noreturn]] void Fail(std::string_view operation, int diskErrorNumber) const;
  std::int64_t LengthInBytes(std::string_view operation) const;
  bool HasReadAhead() const { return aheadPosition_ < ahead_.size(); }
  void ReadAhead();
  void ForgetReadAhead();
  // Puts the file position back where the reader stands, before the records read ahead.
  void DropReadAhead();

  std::string name_;
  std::size_t recordSize_;
  int fd_ = -1;
  int lastError_ = 0;
  std::vector<char> ahead_;          // whole records read ahead of the position
  std::size_t aheadPosition_ = 0;    // the next unread byte of ahead_
  std::size_t nextAheadRecords_ = 1;  // doubles while the file is read on from record to record
  bool writeBack_ = false;
};

// A text file of lines that end with carriage return and line feed, read or written from
// the start through a buffer. The object's end closes the file; lines still in the buffer
// are written then, without a report.
class TextFile {
 public:
  explicit TextFile(std::string_view name);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens the existing file for reading; false when it cannot be opened.
  bool OpenRead();
  int LastError() const { return lastError_; }
  // Makes the file new and empty for writing, as RecordFile::Create does.
  void Create(const filereplace::Permissions& permissions = filereplace::ForNewFile());
  void CreateScratch(const filereplace::Permissions& permissions);

  // The next line without its CR LF (or a bare LF); false when no line is left.
  bool ReadLine(std::string& line);
  // Writes the text and CR LF.
  void WriteLine(std::string_view text);
  // As RecordFile::WriteBackAsWritten.
  void WriteBackAsWritten() { writeBack_ = true; }
  // Writes the buffered lines and makes the file durable.
  void Commit();
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }

 private:
  enum class Mode { Closed, Reading, Writing };

  void CreateWith(const filereplace::Permissions& permissions, bool scratch);
  void RequireUsable(std::string_view operation, bool usable) const;
  [[noreturn]] void Fail(std::string_view operation, int diskErrorNumber) const;
  bool FillBuffer();
  void WriteBuffer(std::string_view operation);
  void Release();

  std::string name_;
  int fd_ = -1;
  Mode mode_ = Mode::Closed;
  int lastError_ = 0;
  std::vector<char> buffer_;
  std::size_t readPosition_ = 0;  // next unread byte of the buffer while reading
  bool writeBack_ = false;
};

// True when a file (not a directory) of that name exists.
bool Exists(std::string_view name);
void Erase(std::string_view name);
// Removes a scratch file left by work that was given up, if it is there; a failure is not
// reported, as nothing depends on it.
void EraseIfPresent(std::string_view name);
// Puts `from` in the place of `to` in one step, replacing any file `to`, and makes the
// change durable. A failed rename ends the program; false when the rename took place but
// the folder could not be synced, so a crash may still undo it.
[[nodiscard]] bool Rename(std::string_view from, std::string_view to);
// The same where a folder that cannot be synced ends the program too, with the run time's
// error report at "Sync" and the target's name: the file is in place by then.
void RenameOrFail(std::string_view from, std::string_view to);

}  // namespace dosfile

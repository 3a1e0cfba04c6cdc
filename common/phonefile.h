// The phone book's records and its data file VELDOR{}.DAT, and the record buffer every
// program holds. The checks that run before each action, with their boxes, are in
// filechecks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/dosfile.h"
#include "platform/fileview.h"

namespace phonefile {

inline constexpr std::string_view DataFileName = "VELDOR{}.DAT";
inline constexpr std::string_view IndexFileName = "VELDOR{}.IDX";
inline constexpr std::string_view ColourFileName = "VELDCOL.ORS";
inline constexpr std::string_view TempFileName = "TEMP.$$$";
// Held by the program that changes the phone book; see booklock.
inline constexpr std::string_view LockFileName = "VELDOR{}.LCK";

// A length byte followed by room for N characters, as stored on disk. The bytes after the
// length are not significant.
template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  static constexpr std::size_t Capacity = N;

  std::uint8_t length = 0;
  std::array<char, N> chars{};

  // A damaged length byte above N still gives at most N characters.
  std::string_view View() const { return {chars.data(), std::min<std::size_t>(length, N)}; }
  std::string Text() const { return std::string(View()); }
  // Cuts the text to N characters.
  void Assign(std::string_view text) {
    const std::size_t kept = std::min(text.size(), N);
    std::copy_n(text.data(), kept, chars.data());
    length = static_cast<std::uint8_t>(kept);
  }
  // N copies of ch.
  void Fill(char ch) {
    chars.fill(ch);
    length = static_cast<std::uint8_t>(N);
  }
};

struct PhoneRecord {
  ShortString<10> FirstName;
  ShortString<20> LastName;
  ShortString<30> Street;
  ShortString<20> City;
  ShortString<2> State;
  ShortString<5> ZipCode;
  ShortString<16> Telephone;
  ShortString<4> Extension;
  ShortString<30> Company;
  ShortString<78> Memo1;
  ShortString<78> Memo2;
};

constexpr int RecordSize = 304;

static_assert(std::is_trivially_copyable_v<PhoneRecord> && std::is_standard_layout_v<PhoneRecord>);
static_assert(sizeof(PhoneRecord) == RecordSize);
static_assert(offsetof(PhoneRecord, FirstName) == 0);
static_assert(offsetof(PhoneRecord, LastName) == 11);
static_assert(offsetof(PhoneRecord, Street) == 32);
static_assert(offsetof(PhoneRecord, City) == 63);
static_assert(offsetof(PhoneRecord, State) == 84);
static_assert(offsetof(PhoneRecord, ZipCode) == 87);
static_assert(offsetof(PhoneRecord, Telephone) == 93);
static_assert(offsetof(PhoneRecord, Extension) == 110);
static_assert(offsetof(PhoneRecord, Company) == 115);
static_assert(offsetof(PhoneRecord, Memo1) == 146);
static_assert(offsetof(PhoneRecord, Memo2) == 225);

// Every field full of blanks, as a new record starts on the insert screen.
void BlankAllFields(PhoneRecord& record);

// The one record a program holds while the user sees or changes it. The file routines take
// the record they read or write as an argument, so no sort or copy changes it behind its
// user's back.
PhoneRecord& RecordBuffer();

// 1-based position of a record in a file of PhoneRecords.
using RecordNumber = std::int32_t;

// Whether a program changes the phone book or only reads it: a phone book the user may
// not write can still be viewed.
enum class Access { ReadWrite, ReadOnly };

// A file of PhoneRecords: the data file, or the scratch file of a rewrite.
class DataFile {
 public:
  explicit DataFile(std::string_view name = DataFileName, Access access = Access::ReadWrite);

  // Opens the existing file at record 1, for reading and writing or for reading only as the
  // access says; false when it cannot be opened, with the operating system's error code in
  // LastError.
  bool Open();
  int LastError() const { return file_.LastError(); }
  // Makes the file new and empty (see dosfile::RecordFile::Create).
  void Create(const filereplace::Permissions& permissions = filereplace::ForNewFile());
  // The same for a scratch copy of the phone book, removed again if the program stops on a
  // failure before the copy was renamed or erased.
  void CreateScratch(const filereplace::Permissions& permissions);
  // Whole records only.
  RecordNumber RecordCount();
  // Beyond the end is allowed; the next read fails.
  void Seek(RecordNumber k);
  // Reads the record at the position into `into` and moves on by one.
  void ReadRecord(PhoneRecord& into);
  // Reads up to count records from record k on into `into` without moving the position;
  // returns the number of records that were there.
  RecordNumber ReadRecordsAt(RecordNumber k, PhoneRecord* into, RecordNumber count);
  // Writes the record at the position and moves on by one.
  void WriteRecord(const PhoneRecord& record);
  // Writes count records at the position in one step and moves on by count.
  void WriteRecords(const PhoneRecord* records, std::size_t count);
  bool AtEnd();
  // See dosfile::RecordFile::WriteBackAsWritten.
  void WriteBackAsWritten() { file_.WriteBackAsWritten(); }
  void Commit();
  void Close();
  const std::string& Name() const { return file_.Name(); }
  // Bytes after the last whole record, which only a damaged file has.
  std::int64_t FragmentBytes();

 private:
  dosfile::RecordFile file_;
  Access access_;
};

// The last names of the data file's whole records, read where the file lies mapped in
// memory: a pass over a large phone book without copying its records. The record buffer
// is left alone.
class LastNames {
 public:
  // Opens the data file for reading; false when it cannot be opened.
  bool Open();
  RecordNumber Count() const;
  // The last name of record k (1 to Count) as stored, at most its field's 20 characters.
  std::string_view Of(RecordNumber k) const;
  // True once another program was found to have shortened the data file while it was read:
  // the names read may be wrong.
  bool Changed() const { return file_.Shrank(); }

 private:
  fileview::FileView file_{DataFileName};
};

// Opens a file whose open the program does not test: a failure ends the program with the
// run time's error report.
void OpenOrFail(DataFile& file);
// Ends the program with the run time's report of an open that failed with `error`; a disk
// failure without a number of its own counts as `fallback`.
[[noreturn]] void OpenFailed(int error, std::string_view name, int fallback);

// The permissions of a file written in the place of the data file or holding its records
// (a scratch copy, a list): those of the data file, which the user may have made private.
filereplace::Permissions BookPermissions();

}  // namespace phonefile

/*
 * Wraps dosfile::RecordFile in 1-based record numbers for the phone book's data file and its
 * scratch copies. It also reads last names straight from the mapped bytes of the data file without
 * copying records. Every count is checked to fit a RecordNumber, and a count that does not fit
 * ends the program with a read error. The single record buffer is one static record, shared by
 * every caller of RecordBuffer.
 */
#include "common/phonefile.h"

#include <cerrno>
#include <limits>

#include "platform/runtime.h"

namespace phonefile {
namespace {

PhoneRecord recordBuffer{};

// More records than a RecordNumber can name (a file of over 650 GB) cannot be read.
RecordNumber AsRecordNumber(std::int64_t records, std::string_view fileName) {
  // The program ends here, rather than letting the cast below wrap a count above 2147483647 into a
  // negative number.
  if (records > std::numeric_limits<RecordNumber>::max()) runtime::RunTimeError(runtime::ReadFailed, "Size", fileName);
  return static_cast<RecordNumber>(records);
}

}  // namespace

void OpenFailed(int error, std::string_view name, int fallback) {
  std::string place(name);
  // The note lets the report tell a path that exists but is no regular file apart from other open
  // failures.
  if (error == dosfile::NotRegularFile) place += " (not a regular file)";
  runtime::RunTimeError(runtime::ErrorNumberFor(error, fallback), "Open", place);
}

void BlankAllFields(PhoneRecord& record) {
  record.FirstName.Fill(' ');
  record.LastName.Fill(' ');
  record.Street.Fill(' ');
  record.City.Fill(' ');
  record.State.Fill(' ');
  record.ZipCode.Fill(' ');
  record.Telephone.Fill(' ');
  record.Extension.Fill(' ');
  record.Company.Fill(' ');
  record.Memo1.Fill(' ');
  record.Memo2.Fill(' ');
}

PhoneRecord& RecordBuffer() { return recordBuffer; }

// ---- DataFile ----

DataFile::DataFile(std::string_view name, Access access) : file_(name, RecordSize), access_(access) {}

bool DataFile::Open() { return access_ == Access::ReadWrite ? file_.Open() : file_.OpenForReading(); }

void DataFile::Create(const filereplace::Permissions& permissions) { file_.Create(permissions); }

void DataFile::CreateScratch(const filereplace::Permissions& permissions) { file_.CreateScratch(permissions); }

// A 3050-byte file holds 10 whole records (3040 bytes) and a 10-byte fragment.
std::int64_t DataFile::FragmentBytes() { return file_.SizeInBytes() % RecordSize; }

RecordNumber DataFile::RecordCount() { return AsRecordNumber(file_.Size(), file_.Name()); }

// Record numbers start at 1 and file positions at 0, so record 1 is position 0.
void DataFile::Seek(RecordNumber k) { file_.Seek(std::int64_t{k} - 1); }

void DataFile::ReadRecord(PhoneRecord& into) { file_.Read(&into); }

RecordNumber DataFile::ReadRecordsAt(RecordNumber k, PhoneRecord* into, RecordNumber count) {
  return static_cast<RecordNumber>(file_.ReadAt(std::int64_t{k} - 1, into, count));
}

void DataFile::WriteRecord(const PhoneRecord& record) { file_.Write(&record); }

void DataFile::WriteRecords(const PhoneRecord* records, std::size_t count) {
  file_.WriteMany(records, static_cast<std::int64_t>(count));
}

bool DataFile::AtEnd() { return file_.Eof(); }

void DataFile::Commit() { file_.Commit(); }

void DataFile::Close() { file_.Close(); }

void OpenOrFail(DataFile& file) {
  if (!file.Open()) OpenFailed(file.LastError(), file.Name(), runtime::FileNotFound);
}

filereplace::Permissions BookPermissions() { return filereplace::PermissionsOf(DataFileName); }

// ---- LastNames ----

bool LastNames::Open() { return file_.Open(); }

RecordNumber LastNames::Count() const {
  // Whole records of the mapped bytes only: 3050 bytes count as 10, and the fragment is never
  // named.
  return AsRecordNumber(static_cast<std::int64_t>(file_.Bytes().size() / RecordSize), DataFileName);
}

std::string_view LastNames::Of(RecordNumber k) const {
  using LastNameField = decltype(PhoneRecord::LastName);
  // Record 3's last name starts at 2 × 304 + 11 = 619: the length byte is there, and its
  // characters begin at 620.
  const std::size_t field = static_cast<std::size_t>(k - 1) * RecordSize + offsetof(PhoneRecord, LastName);
  const std::string_view bytes = file_.Bytes().substr(field, sizeof(LastNameField));
  // Read unsigned, so a length byte of 200 stays 200 and is cut to 20. The substr then skips the
  // length byte itself.
  const auto length = std::min<std::size_t>(static_cast<std::uint8_t>(bytes[0]), LastNameField::Capacity);
  return bytes.substr(1, length);
}

}  // namespace phonefile

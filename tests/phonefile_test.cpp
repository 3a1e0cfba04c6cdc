/*
 * Checks the phone book's fixed 304-byte record, the data file made of such records, and the
 * start-up checks that open or create the data, index and colour files. Hand-built images of
 * eleven length-prefixed fields are compared byte for byte with PhoneRecord's memory, so its field
 * order and offsets must match them exactly. The data file tests write VELDOR{}.DAT directly, then
 * count, seek, read and write its records through DataFile and the one buffer RecordBuffer()
 * returns. The start-up checks are judged by the files they leave, the rows and frame characters
 * they draw, and the report and exit code that ReportOf and RunAction gather when they end the
 * program.
 */
#include "common/filechecks.h"
#include "common/phonefile.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/colours.h"
#include "platform/dosfile.h"
#include "tests/support/filefaults.h"
#include "tests/support/filetest.h"
#include "tests/support/screentest.h"

namespace {

using filetest::ReportOf;
using phonefile::DataFile;
using phonefile::PhoneRecord;
using phonefile::RecordBuffer;
using support::Char;
using support::ReadFile;
using support::RowText;
using support::WriteFile;

class PhoneFileTest : public support::ScreenTest {};

// Where a field lies: the offset of its length byte, the most characters it holds, and a sample
// value.
struct FieldImage {
  std::size_t offset;
  std::size_t capacity;
  std::string text;
};

// The eleven fields as they lie in a record, with sample values.
const std::vector<FieldImage> SampleFields = {
    {0, 10, "Ann"},         {11, 20, "Van Dyke"},      {32, 30, "12 Main Street"},
    {63, 20, "Springfield"}, {84, 2, "IL"},            {87, 5, "62701"},
    {93, 16, "217-555-0123"}, {110, 4, "12"},          {115, 30, "Acme & Sons"},
    {146, 78, std::string(78, 'm')}, {225, 78, "second memo line"},
};

// A record image built by hand; the bytes after each value are filler.
std::string RecordImage(const std::vector<FieldImage>& fields) {
  // 0xEE marks bytes no field sets; the eleven fields hold 293 characters plus one length byte
  // each, 304 in all.
  std::string image(304, '\xEE');
  for (const FieldImage& field : fields) {
    // The length byte comes first and the text follows, e.g. "Ann" puts 3 at offset 0 and the
    // letters at 1 to 3.
    image[field.offset] = static_cast<char>(field.text.size());
    image.replace(field.offset + 1, field.text.size(), field.text);
  }
  return image;
}

std::string ImageOf(const PhoneRecord& record) {
  // The record's raw bytes; these are compared with 304-byte images, so the comparisons hold only
  // when the struct is exactly the record with no padding.
  std::string image(sizeof record, '\0');
  std::memcpy(image.data(), &record, sizeof record);
  return image;
}

// What a directory entry is, and a file's bytes, to compare before and after.
void MakeFifo(const char* name) {
  // mkfifo fails on a name that exists, so the old entry goes first; the ASSERT ends only this
  // helper, not the test.
  std::filesystem::remove(name);
  ASSERT_EQ(::mkfifo(name, 0600), 0);
}

std::string EntrySnapshot(const std::string& name) {
  // A directory or FIFO is recognised before any read, since reading a FIFO would wait for a
  // writer.
  if (std::filesystem::is_directory(name)) return "a directory";
  if (std::filesystem::is_fifo(name)) return "a FIFO";
  if (!std::filesystem::exists(name)) return "missing";
  return "a file of " + ReadFile(name);
}

std::string RecordWithLastName(const std::string& lastName) {
  // Zeroed first, so every other field has length 0 and the image depends only on the name.
  PhoneRecord record{};
  record.LastName.Assign(lastName);
  return ImageOf(record);
}

// ---- Record layout ----

TEST_F(PhoneFileTest, FieldsFollowEachOtherWithoutGaps) {
  std::size_t next = 0;
  for (const FieldImage& field : SampleFields) {
    EXPECT_EQ(field.offset, next);
    // Each field starts just after the previous one's length byte and characters, e.g. 0 + 1 + 10
    // = 11 for the last name, and the walk must end at 304.
    next = field.offset + 1 + field.capacity;
  }
  EXPECT_EQ(next, 304u);
}

TEST_F(PhoneFileTest, ARecordReadsFromAHandBuiltImage) {
  const std::string image = RecordImage(SampleFields);
  PhoneRecord record;
  // The image is laid over the record as raw bytes, so each Text() reads its length byte and
  // characters in place.
  std::memcpy(&record, image.data(), sizeof record);
  EXPECT_EQ(record.FirstName.Text(), "Ann");
  EXPECT_EQ(record.LastName.Text(), "Van Dyke");
  EXPECT_EQ(record.Street.Text(), "12 Main Street");
  EXPECT_EQ(record.City.Text(), "Springfield");
  EXPECT_EQ(record.State.Text(), "IL");
  EXPECT_EQ(record.ZipCode.Text(), "62701");
  EXPECT_EQ(record.Telephone.Text(), "217-555-0123");
  EXPECT_EQ(record.Extension.Text(), "12");
  EXPECT_EQ(record.Company.Text(), "Acme & Sons");
  EXPECT_EQ(record.Memo1.Text(), std::string(78, 'm'));
  EXPECT_EQ(record.Memo2.Text(), "second memo line");
}

TEST_F(PhoneFileTest, ARecordWritesTheHandBuiltImage) {
  // Zero-initialised, so the bytes after each value are 0 where the hand-built image has 0xEE.
  PhoneRecord record{};
  record.FirstName.Assign("Ann");
  record.LastName.Assign("Van Dyke");
  record.Street.Assign("12 Main Street");
  record.City.Assign("Springfield");
  record.State.Assign("IL");
  record.ZipCode.Assign("62701");
  record.Telephone.Assign("217-555-0123");
  record.Extension.Assign("12");
  record.Company.Assign("Acme & Sons");
  record.Memo1.Assign(std::string(78, 'm'));
  record.Memo2.Assign("second memo line");
  const std::string image = ImageOf(record);
  const std::string expected = RecordImage(SampleFields);
  for (const FieldImage& field : SampleFields) {
    // Only the length and the value count; what follows is not significant.
    EXPECT_EQ(image.substr(field.offset, 1 + field.text.size()), expected.substr(field.offset, 1 + field.text.size()))
        << "field at " << field.offset;
  }
}

TEST_F(PhoneFileTest, AssignCutsToTheFieldsMaximum) {
  struct Case {
    std::string text;
    std::string stored;
  };
  // Assign keeps at most five characters, e.g. "627011234" stores "62701" with length 5, and an
  // empty text gives length 0.
  for (const Case& c : std::vector<Case>{{"", ""}, {"6270", "6270"}, {"62701", "62701"}, {"627011234", "62701"}}) {
    phonefile::ShortString<5> zip{};
    zip.Assign(c.text);
    EXPECT_EQ(zip.Text(), c.stored);
    EXPECT_EQ(zip.length, c.stored.size());
  }
}

// A damaged file may hold a length byte above the field's maximum: the text stops at the
// maximum and nothing past the field is read (the fields sit at the end of their heap
// blocks, so a read past them would be caught).
TEST_F(PhoneFileTest, ADamagedLengthByteGivesAtMostTheFieldsMaximum) {
  auto firstName = std::make_unique<phonefile::ShortString<10>>();
  firstName->Assign("Alexandrina");
  // Assign already cut the name to ten characters; the length byte is then damaged to 200, and
  // Text still gives ten.
  firstName->length = 200;
  EXPECT_EQ(firstName->Text(), "Alexandrin");

  auto record = std::make_unique<PhoneRecord>();
  record->Memo2.Fill('z');
  // With every character z and the length at 255, both Text and View stop at the field's 78.
  record->Memo2.length = 255;
  EXPECT_EQ(record->Memo2.Text(), std::string(78, 'z'));
  EXPECT_EQ(record->Memo2.View().size(), 78u);
}

TEST_F(PhoneFileTest, BlankAllFieldsFillsEveryFieldWithBlanksOfItsFullWidth) {
  PhoneRecord record{};
  record.LastName.Assign("Smith");
  // The name is overwritten too: each length byte becomes its capacity and every character a
  // blank.
  phonefile::BlankAllFields(record);
  const std::string image = ImageOf(record);
  for (const FieldImage& field : SampleFields) {
    EXPECT_EQ(static_cast<unsigned char>(image[field.offset]), field.capacity) << "field at " << field.offset;
    EXPECT_EQ(image.substr(field.offset + 1, field.capacity), std::string(field.capacity, ' '));
  }
}

// ---- Data file ----

TEST_F(PhoneFileTest, RecordCountIgnoresATrailingFragment) {
  struct Case {
    std::size_t bytes;
    phonefile::RecordNumber records;
  };
  // The count is the size divided by 304, rounded down: 303 bytes hold no record, 607 one, 608
  // two.
  for (const Case& c : std::vector<Case>{{0, 0}, {303, 0}, {304, 1}, {607, 1}, {608, 2}}) {
    WriteFile("VELDOR{}.DAT", std::string(c.bytes, '\0'));
    DataFile data;
    ASSERT_TRUE(data.Open());
    EXPECT_EQ(data.RecordCount(), c.records) << c.bytes << " bytes";
    data.Close();
  }
}

TEST_F(PhoneFileTest, RecordsAreReadIntoAndWrittenFromTheBufferByNumber) {
  WriteFile("VELDOR{}.DAT", RecordWithLastName("Adams") + RecordWithLastName("Jones") + RecordWithLastName("Smith"));
  DataFile data;
  ASSERT_TRUE(data.Open());
  // Record numbers start at 1, so 2 is the second record, Jones.
  data.Seek(2);
  data.ReadRecord(RecordBuffer());
  EXPECT_EQ(RecordBuffer().LastName.Text(), "Jones");
  EXPECT_FALSE(data.AtEnd());
  data.ReadRecord(RecordBuffer());  // the position moved on by one
  EXPECT_EQ(RecordBuffer().LastName.Text(), "Smith");
  EXPECT_TRUE(data.AtEnd());

  RecordBuffer().LastName.Assign("Brown");
  data.Seek(2);
  data.WriteRecord(RecordBuffer());
  data.Seek(4);  // the end: appends
  data.WriteRecord(RecordBuffer());
  EXPECT_EQ(data.RecordCount(), 4);
  data.Close();
  // Record 2 was replaced in place and record 4 added after Smith, so the buffer's image appears
  // twice.
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), RecordWithLastName("Adams") + ImageOf(RecordBuffer()) +
                                          RecordWithLastName("Smith") + ImageOf(RecordBuffer()));
}

TEST_F(PhoneFileTest, TheScratchFileIsAFileOfPhoneRecordsToo) {
  // The buffer is shared and keeps whatever earlier code left in it, so it is reset to a zeroed
  // record before its image is compared.
  RecordBuffer() = PhoneRecord{};
  RecordBuffer().LastName.Assign("Adams");
  // The scratch file goes through the same DataFile class under TempFileName, which names
  // TEMP.$$$.
  DataFile temp(phonefile::TempFileName);
  temp.Create();
  temp.WriteRecord(RecordBuffer());
  temp.Close();
  EXPECT_EQ(ReadFile("TEMP.$$$"), RecordWithLastName("Adams"));
}

TEST_F(PhoneFileTest, ReadingPastTheLastRecordEndsTheProgramWithError100) {
  // One whole record and a 100-byte fragment, so reading record 2 finds fewer than 304 bytes and
  // ends the program with error 100.
  WriteFile("VELDOR{}.DAT", RecordWithLastName("Adams") + std::string(100, '\0'));
  const auto readRecordTwo = [] {
    DataFile data;
    // If Open fails the lambda returns, so only the read can give the report.
    if (!data.Open()) return;
    data.Seek(2);
    data.ReadRecord(RecordBuffer());
  };
  EXPECT_EQ(support::RunAction(readRecordTwo), 100);
  EXPECT_EQ(ReportOf(readRecordTwo), "Runtime error 100 at Read VELDOR{}.DAT");
}

// A book past 2^31 bytes (8,000,000 records, 2.4 GB, left sparse so no disk is used)
// counts, reads and appends its records at 64-bit offsets.
TEST_F(PhoneFileTest, ABookPastTwoGigabytesCountsAndReadsItsLastRecords) {
  // 8,000,000 records of 304 bytes make 2,432,000,000 bytes, past 2^31 = 2,147,483,648.
  constexpr phonefile::RecordNumber Count = 8000000;
  WriteFile("VELDOR{}.DAT", "");
  // resize_file grows the file to 7,999,999 records of holes, and only the last record is written
  // as real bytes.
  std::filesystem::resize_file("VELDOR{}.DAT", std::uintmax_t{Count - 1} * phonefile::RecordSize);
  {
    std::ofstream end("VELDOR{}.DAT", std::ios::binary | std::ios::app);
    end << RecordWithLastName("Zorn");
  }
  DataFile data;
  ASSERT_TRUE(data.Open());
  EXPECT_EQ(data.RecordCount(), Count);
  data.Seek(Count);
  data.ReadRecord(RecordBuffer());
  EXPECT_EQ(RecordBuffer().LastName.Text(), "Zorn");
  EXPECT_TRUE(data.AtEnd());
  RecordBuffer().LastName.Assign("Zweig");
  // Written just after the last record was read, at the end, so it appends record 8,000,001.
  data.WriteRecord(RecordBuffer());
  EXPECT_EQ(data.RecordCount(), Count + 1);
  data.Close();

  // LastNames reads the same file and must reach the same count and the last two names.
  phonefile::LastNames names;
  ASSERT_TRUE(names.Open());
  EXPECT_EQ(names.Count(), Count + 1);
  EXPECT_EQ(names.Of(Count), "Zorn");
  EXPECT_EQ(names.Of(Count + 1), "Zweig");
}

// One record more than a record number can name (a file of 652 GB): the count is refused
// with error 100 rather than wrapping round to a negative number.
TEST_F(PhoneFileTest, MoreRecordsThanARecordNumberCanNameEndWithError100) {
  // One more than the largest RecordNumber; the size is multiplied in uintmax_t so it does not
  // overflow itself.
  const std::uintmax_t records = std::uintmax_t{std::numeric_limits<phonefile::RecordNumber>::max()} + 1;
  WriteFile("VELDOR{}.DAT", "");
  std::error_code tooLarge;
  std::filesystem::resize_file("VELDOR{}.DAT", records * phonefile::RecordSize, tooLarge);
  // A file system that cannot hold a file this large skips the test rather than failing it.
  if (tooLarge) GTEST_SKIP() << "the file system holds no file of 652 GB: " << tooLarge.message();
  const auto count = [] {
    DataFile data;
    if (data.Open()) data.RecordCount();
  };
  EXPECT_EQ(ReportOf(count), "Runtime error 100 at Size VELDOR{}.DAT");
  const auto countNames = [] {
    phonefile::LastNames names;
    if (names.Open()) names.Count();
  };
  EXPECT_EQ(ReportOf(countNames), "Runtime error 100 at Size VELDOR{}.DAT");
  // Removed so the large sparse file does not stay for later tests.
  std::filesystem::remove("VELDOR{}.DAT");
}

// ---- OpenPhoneFiles ----

TEST_F(PhoneFileTest, FirstRunWithOnlyTheColourFileCreatesEmptyDataAndIndexFiles) {
  // All 17 slots hold 1, so the slot read below can only give 1 from this file.
  support::WriteColourFile(17, std::vector<int>(17, 1));
  filechecks::OpenPhoneFiles();
  EXPECT_TRUE(std::filesystem::is_regular_file("VELDOR{}.DAT"));
  EXPECT_TRUE(std::filesystem::is_regular_file("VELDOR{}.IDX"));
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), "");
  EXPECT_EQ(ReadFile("VELDOR{}.IDX"), "");
  EXPECT_EQ(colours::ReadColorSlot(15), 1);  // the colour file stays open
  EXPECT_EQ(RowText(10), std::string(80, ' '));  // no box
}

TEST_F(PhoneFileTest, ExistingFilesAreLeftAsTheyAre) {
  support::WriteColourFile(17);
  const std::string records = RecordWithLastName("Adams") + RecordWithLastName("Smith");
  WriteFile("VELDOR{}.DAT", records);
  WriteFile("VELDOR{}.IDX", "!1   !Adams\r\n!2   !Smith\r\n");
  filechecks::OpenPhoneFiles();
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), records);
  EXPECT_EQ(ReadFile("VELDOR{}.IDX"), "!1   !Adams\r\n!2   !Smith\r\n");
}

TEST_F(PhoneFileTest, AMissingIndexIsCreatedEmptyBesideAFullDataFile) {
  support::WriteColourFile(17);
  const std::string records = RecordWithLastName("Adams");
  WriteFile("VELDOR{}.DAT", records);
  filechecks::OpenPhoneFiles();
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), records);
  EXPECT_TRUE(std::filesystem::is_regular_file("VELDOR{}.IDX"));
  EXPECT_EQ(ReadFile("VELDOR{}.IDX"), "");
}

TEST_F(PhoneFileTest, WithoutTheColourFileTheCriticalErrorBoxEndsTheProgram) {
  // The box waits for a key; none left afterwards shows it read exactly the one given.
  Keys({'x'});
  EXPECT_EQ(support::RunAction([] { filechecks::OpenPhoneFiles(); }), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  EXPECT_EQ(RowText(12, 25, 55), "Critical Error: File is missing");
  EXPECT_EQ(RowText(14, 28, 44), "Press any key ...");
  EXPECT_EQ(Char(20, 10), 218);  // the single frame, (20,10) to (60,15)
  EXPECT_EQ(Char(60, 15), 217);
  EXPECT_EQ(support::Attr(25, 12), 0x4E);  // yellow on red
  // The data and index files were made before the colour file was looked for.
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), "");
  EXPECT_TRUE(std::filesystem::is_regular_file("VELDOR{}.IDX"));
  EXPECT_FALSE(std::filesystem::exists("VELDCOL.ORS"));
}

// A file that is there but cannot be opened is never replaced by an empty one: that would
// lose the phone book. The run-time error report ends the program instead.
TEST_F(PhoneFileTest, AnExistingFileThatCannotBeOpenedIsNeverReplaced) {
  const std::string records = RecordWithLastName("Adams");
  const std::string lines = "!1   !Adams\r\n";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int exitCode;
    std::string report;
  };
  // A directory where a file should be gives error 5; a FIFO, an injected disk fault, or bytes
  // after the last whole record give error 100.
  const std::vector<Case> cases = {
      {"data file is a directory", [] { std::filesystem::create_directory("VELDOR{}.DAT"); }, 5,
       "Runtime error 5 at Open VELDOR{}.DAT"},
      {"index is a directory",
       [&] {
         WriteFile("VELDOR{}.DAT", records);
         std::filesystem::create_directory("VELDOR{}.IDX");
       },
       5, "Runtime error 5 at Open VELDOR{}.IDX"},
      {"disk fails opening the data file",
       [&] {
         WriteFile("VELDOR{}.DAT", records);
         filefaults::FailOperation(1);
       },
       100, "Runtime error 100 at Open VELDOR{}.DAT"},
      {"disk fails opening the index",
       [&] {
         WriteFile("VELDOR{}.DAT", records);
         WriteFile("VELDOR{}.IDX", lines);
         filefaults::FailOperation(4);
       },
       100, "Runtime error 100 at Open VELDOR{}.IDX"},
      // A FIFO would hang the open while the program holds the lock.
      {"data file is a FIFO", [] { MakeFifo("VELDOR{}.DAT"); }, 100,
       "Runtime error 100 at Open VELDOR{}.DAT (not a regular file)"},
      {"index is a FIFO",
       [&] {
         WriteFile("VELDOR{}.DAT", records);
         MakeFifo("VELDOR{}.IDX");
       },
       100, "Runtime error 100 at Open VELDOR{}.IDX (not a regular file)"},
      // A change would drop the fragment: the program stops before it touches the file.
      {"data file with a damaged end", [&] { WriteFile("VELDOR{}.DAT", records + "frag"); }, 100,
       "Runtime error 100 at Read VELDOR{}.DAT"},
  };
  for (const Case& c : cases) {
    // remove_all, since the previous case may have left a directory or a FIFO under either name.
    std::filesystem::remove_all("VELDOR{}.DAT");
    std::filesystem::remove_all("VELDOR{}.IDX");
    support::WriteColourFile(17);
    c.arrange();
    // Snapshots are taken after the arrangement, so both calls below are measured against it.
    const std::string dataBefore = EntrySnapshot("VELDOR{}.DAT");
    const std::string indexBefore = EntrySnapshot("VELDOR{}.IDX");

    EXPECT_EQ(ReportOf([] { filechecks::OpenPhoneFiles(); }), c.report) << c.what;
    c.arrange();  // once more, for the exit code
    EXPECT_EQ(support::RunAction([] { filechecks::OpenPhoneFiles(); }), c.exitCode) << c.what;

    // Nothing replaced, and nothing created after the failure either.
    EXPECT_EQ(EntrySnapshot("VELDOR{}.DAT"), dataBefore) << c.what;
    EXPECT_EQ(EntrySnapshot("VELDOR{}.IDX"), indexBefore) << c.what;
  }
}

// ---- CheckDataFile ----

TEST_F(PhoneFileTest, CheckDataFileReportsAMissingDataFileAndCreatesNothing) {
  // Enter closes the box; with no data file the check creates neither the data nor the index file.
  Keys({keys::Enter});
  EXPECT_EQ(support::RunAction(filechecks::CheckDataFile), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  EXPECT_EQ(RowText(12, 13, 62), "Critical Error: File is missing or NOT Created yet");
  EXPECT_EQ(Char(10, 10), 218);  // the wide box, (10,10) to (70,15)
  EXPECT_EQ(Char(70, 15), 217);
  EXPECT_FALSE(std::filesystem::exists("VELDOR{}.DAT"));
  EXPECT_FALSE(std::filesystem::exists("VELDOR{}.IDX"));
}

// An empty file, and one too short for a whole record.
class NoDataBoxTest : public support::ScreenTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(NoDataBoxTest, CheckDataFileShowsTheNoDataBoxLowOnTheScreen) {
  // Both sizes, 0 and 303 bytes, are under one record and so count as no data.
  const std::size_t bytes = GetParam();
  WriteFile("VELDOR{}.DAT", std::string(bytes, '\0'));
  Keys({'x'});
  EXPECT_EQ(support::RunAction(filechecks::CheckDataFile), 0);
  EXPECT_EQ(display->KeysLeft(), 0);
  EXPECT_EQ(RowText(18, 30, 50), "File has No data yet.");
  EXPECT_EQ(RowText(19, 33, 48), "Press any key...");
  EXPECT_EQ(Char(20, 16), 213);  // top left of the box at (20,16), double top and single sides
  EXPECT_EQ(Char(60, 20), 190);
  EXPECT_EQ(RowText(12), std::string(80, ' '));  // nothing at the place recedit uses
  // The short file keeps its size: the check leaves it as it was.
  EXPECT_EQ(ReadFile("VELDOR{}.DAT").size(), bytes);
}

INSTANTIATE_TEST_SUITE_P(EmptyOrFragment, NoDataBoxTest, ::testing::Values(0u, 303u));

TEST_F(PhoneFileTest, CheckDataFilePassesAFileWithARecord) {
  WriteFile("VELDOR{}.DAT", RecordWithLastName("Adams"));
  // Called directly, not through RunAction, since a file with one record shows no box.
  filechecks::CheckDataFile();
  EXPECT_EQ(RowText(18), std::string(80, ' '));
  // The check creates no index file.
  EXPECT_FALSE(std::filesystem::exists("VELDOR{}.IDX"));
}

}  // namespace

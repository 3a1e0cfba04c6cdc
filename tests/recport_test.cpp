// recport as the user runs it: exports, imports into the phone book, and what a fault or a
// stop at any step leaves behind.
#include "recport/recport.h"

#include <algorithm>
#include <filesystem>

#include "common/booklock.h"
#include "common/indexfile.h"
#include "common/sorttable.h"
#include "platform/dosfile.h"
#include "recport/book.h"
#include "recport/contact.h"
#include "tests/support/records.h"
#include "tests/support/recportfixture.h"
#include "tests/support/screentest.h"
#include "tests/support/unprivileged.h"

namespace {

using phonefile::PhoneRecord;
using support::ReadFile;
using support::WriteFile;

// The values of a record's fields, as stored.
std::vector<std::string> FieldsOf(const PhoneRecord& record) {
  // Walks recport::Fields() in its order, so the vectors from two records compare field by field
  // in one fixed order.
  std::vector<std::string> fields;
  for (const recport::FieldInfo& info : recport::Fields()) fields.emplace_back(info.get(record));
  return fields;
}

// Keeps one inner vector per record, so a failed EXPECT_EQ shows which record and which field
// differ.
std::vector<std::vector<std::string>> FieldsOf(const std::vector<PhoneRecord>& all) {
  std::vector<std::vector<std::string>> fields;
  for (const PhoneRecord& record : all) fields.push_back(FieldsOf(record));
  return fields;
}

// A record as the insert screen writes it: blanks after each value.
PhoneRecord RecordOf(const std::vector<std::string>& values) {
  // BlankAllFields runs before the setters so that any byte a setter leaves untouched is a blank
  // rather than the zero from value-initialisation.
  PhoneRecord record{};
  phonefile::BlankAllFields(record);
  // Values past FieldCount are dropped, and missing ones are set to "". So RecordOf({}) gives a
  // record with every field empty.
  for (std::size_t i = 0; i < recport::FieldCount; ++i) recport::Fields()[i].set(record, i < values.size() ? values[i] : "");
  return record;
}

// Records as the entry screens store them, with every character a field can hold.
std::vector<PhoneRecord> AwkwardBook() {
  std::string high;
  // Collects the 128 codes 0x80 to 0xFF. The third record puts the first 78 in one memo and the
  // remaining 50 (128 - 78) in the other.
  for (int code = 0x80; code <= 0xFF; ++code) high += static_cast<char>(code);
  // The records cover an empty record, the separators CSV and vCard must quote or escape (commas,
  // semicolons, quotes, backslashes), long values, blanks at both ends, and a record with only the
  // second memo filled.
  std::vector<PhoneRecord> book = {
      RecordOf({}),
      RecordOf({"Ann-marie", "O'brien", "12 Main St", "Saint Paul", "MN", "55101", "(651) 555-0100", "1234",
                "Smith; Jones, \"Partners\" \\ Co", "Caf\x82 \xB3 box, \x7F house; \\ back",
                "  ends with blanks  "}),
      RecordOf({"Maximilian", "Abcdefghijklmnopqrst", "Abcdefghijklmnopqrstuvwxyz1234", "Abcdefghijklmnopqrst", "NY",
                "02134", "1-800-FLOWERS 12", "9999", std::string(30, '~'), high.substr(0, 78), high.substr(78)}),
      RecordOf({"", "Leading", "", "", "", "", "", "7", "", "", "only the second memo line"}),
      RecordOf({"Jo", "Van Der Berg", "", "Krak\xA2w", "", "", "", "", "", std::string(78, ','), ""}),
  };
  // The records are sorted by last-name key, since the data file an import writes is compared with
  // this vector in order. stable_sort keeps records with equal keys in the order listed.
  std::stable_sort(book.begin(), book.end(), [](const PhoneRecord& a, const PhoneRecord& b) {
    return sorttable::LastNameKey(a).View() < sorttable::LastNameKey(b).View();
  });
  return book;
}

// Adds helpers that read the phone book's files and look for leftover scratch files. The fixture
// supplies directory, out, err, failedOperation and the Recport runner.
class RecportTest : public support::RecportFixture {
 protected:

  // The phone book's files, to see that nothing changed.
  std::string BookFiles() {
    // Joins the data and index files into one string, so comparing before and after catches a
    // change to either.
    return ReadFile(std::string(phonefile::DataFileName)) + "|" + ReadFile(std::string(phonefile::IndexFileName));
  }

  std::vector<PhoneRecord> RecordsIn(const std::filesystem::path& other) {
    // The InDirectory object must live while DataFileRecords reads. The returned vector is built
    // before the object is destroyed at the end of the function.
    const recport::book::InDirectory in(other);
    return records::DataFileRecords();
  }

  // No scratch file is left, but one whose removal the disk failed: nothing depends on it.
  void ExpectNoScratchFiles() {
    // Checks the three scratch names an import can make: the book copy, the temporary data file
    // and the index scratch file.
    for (std::string_view name : {recport::book::CopyName, phonefile::TempFileName, indexfile::IndexScratchName}) {
      // When the injected failure was the erase of this very file, the file may still be there, so
      // it is skipped.
      if (failedOperation == "Erase " + std::string(name)) continue;
      EXPECT_FALSE(dosfile::Exists(name)) << name;
    }
  }

};

// Header of the 11 columns in field order, ending in CR LF. Import tests put it in front of their
// rows.
const std::string Header = "First Name,Last Name,Street,City,State,Zip Code,Telephone,Extension,Company,Memo 1,Memo 2\r\n";

TEST_F(RecportTest, ExportThenImportIntoAnEmptyDirectoryGivesTheSameRecords) {
  records::WriteDataFile(AwkwardBook());
  // Each format runs the same round trip. The copy directory is emptied first, so the CSV import
  // does not add to what the vCard import left.
  for (const std::string format : {"--vcard", "--csv"}) {
    SCOPED_TRACE(format);
    std::filesystem::remove_all("copy");
    std::filesystem::create_directory("copy");
    ASSERT_EQ(Recport({"export", format, "exported"}), 0) << err;
    ASSERT_EQ(Recport({"import", format, "--dir", "copy", "exported"}), 0) << err;
    EXPECT_EQ(FieldsOf(RecordsIn("copy")), FieldsOf(AwkwardBook()));
    // The message gives the full path of the target, though the command named it relative as
    // "copy".
    EXPECT_EQ(out, "Imported 5 records into " + (directory / "copy").string() + ".\n");
    EXPECT_EQ(std::filesystem::current_path(), directory) << "the directory it was started in is current again";
  }
  // After the loop the copy holds the result of the CSV round trip. Its index must match the last
  // names in sorted order, as AwkwardBook returns them.
  const recport::book::InDirectory in("copy");
  std::vector<std::string> names;
  for (const PhoneRecord& record : AwkwardBook()) names.push_back(record.LastName.Text());
  EXPECT_EQ(records::IndexLines(), records::IndexFor(names));
  ExpectNoScratchFiles();
}

TEST_F(RecportTest, ExportGoesToStandardOutputInUtf8WithoutControlCodes) {
  // An escape byte, a screen-clearing sequence and byte 0x9B in memo 1 test that control codes
  // never reach the output.
  PhoneRecord damaged = RecordOf({"Eve", "Evil", "", "", "", "", "", "", "", "a\x1B[2J\x9B"});
  damaged.Memo2.length = 200;  // a damaged length byte gives the field's 78 characters
  records::WriteDataFile({RecordOf({"John", "Smith", "", "", "", "", "", "", "", "Caf\x82"}), damaged});
  ASSERT_EQ(Recport({"export", "--csv"}), 0) << err;
  EXPECT_EQ(out.substr(0, Header.size()), Header);
  EXPECT_NE(out.find("John,Smith,,,,,,,,Café,"), std::string::npos);
  // The expected row shows the escape turned into "?", 0x9B into "¢", and Memo 2's 78 blanks kept
  // inside quotes.
  EXPECT_NE(out.find("Eve,Evil,,,,,,,,a?[2J¢,\"" + std::string(78, ' ') + "\"\r\n"), std::string::npos);
  // Counts bytes 0 to 0x1F other than CR and LF. UTF-8 bytes above 0x7F fall outside that range
  // whether char is signed or not.
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char ch) { return ch >= 0 && ch < 0x20 && ch != '\r' && ch != '\n'; }),
            0);
  // "-" as the file name sends the vCards to standard output. They begin with the data file's
  // first record, John Smith.
  ASSERT_EQ(Recport({"export", "--vcard", "-"}), 0) << err;
  EXPECT_EQ(out.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\n", 0), 0u);
}

TEST_F(RecportTest, ImportStoresValuesAsTheEntryScreensDoSortsAndListsWhatWasCut) {
  records::WritePhoneBook({"Jones", "Brown"});
  // The rows test lower-case input, a quoted memo holding CR LF, a street longer than 30
  // characters, a state written out with a six-digit zip, and stray blanks inside values.
  WriteFile("in.csv", Header +
                          "john,smith,12 main st,springfield,il,62701,1-800-flowers,12,acme,\"two\r\nlines\",\r\n"
                          "ann,adams,a street whose name runs past thirty characters,,,,,,,,\r\n"
                          "x,zed,,,illinois,627010,,,,,\r\n"
                          "  jo  ,  van  der berg  ,,,new  york,,+1 (212) 204-34456,,,,\r\n");
  ASSERT_EQ(Recport({"import", "--csv", "in.csv"}), 0) << err;
  // The four imported records are merged with the two already there and sorted by last name. So
  // position 0 is Adams, 3 is Smith, 4 is Van Der Berg and 5 is Zed.
  const std::vector<std::string> names = {"Adams", "Brown", "Jones", "Smith", "Van Der Berg", "Zed"};
  EXPECT_EQ(records::LastNamesInDataFile(), names);
  EXPECT_EQ(records::IndexLines(), records::IndexFor(names));
  const PhoneRecord berg = records::DataFileRecords()[4];
  EXPECT_EQ(FieldsOf(berg), (std::vector<std::string>{"Jo", "Van Der Berg", "", "", "NY", "", "+1 212 204-34456", "", "",
                                                      "", ""}))
      << "names without stray blanks, a state written out as its code, a telephone without brackets";
  // The state "illinois", written out in full, is stored as its code.
  EXPECT_EQ(records::DataFileRecords()[5].State.Text(), "IL");
  const PhoneRecord smith = records::DataFileRecords()[3];
  // Names, street and city are capitalised while the company keeps "acme" as given. The quoted
  // line break in the memo is stored as a blank.
  EXPECT_EQ(FieldsOf(smith), (std::vector<std::string>{"John", "Smith", "12 Main St", "Springfield", "IL", "62701",
                                                       "1-800-FLOWERS", "12", "acme", "two lines", ""}));
  EXPECT_EQ(std::string(smith.Memo2.chars.data(), 78), std::string(78, ' ')) << "blanks after each value";
  // The street is cut at its 30th character, which here is a blank.
  EXPECT_EQ(records::DataFileRecords()[0].Street.Text(), "A Street Whose Name Runs Past ");
  EXPECT_EQ(out,
            "Imported 4 records into " + directory.string() +
                ".\n"
                "2 values were cut to the width of the field:\n"
                "  in.csv, line 4 (Adams): Street (30)\n"
                "  in.csv, line 5 (Zed): Zip Code (5)\n");
  ExpectNoScratchFiles();
}

TEST_F(RecportTest, SeveralVCardFilesAreImportedTogether) {
  // One card gives a version 3.0 N property and the other only a 4.0 FN. The last name "Old" is
  // taken from the formatted name.
  WriteFile("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Amy;;;\r\nEND:VCARD\r\n");
  WriteFile("b.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob Old\r\nEND:VCARD\r\n");
  ASSERT_EQ(Recport({"import", "--vcard", "a.vcf", "b.vcf"}), 0) << err;
  EXPECT_EQ(records::LastNamesInDataFile(), (std::vector<std::string>{"Old", "Young"}));
}

// The index is written from the sorted records as they go out: it must be the very file a
// rebuild from the new data file writes, whatever the names hold.
TEST_F(RecportTest, TheIndexWrittenWithTheImportIsTheOneARebuildWrites) {
  // The data file starts with records::AwkwardLastNames() in the order that helper returns them.
  records::WriteDataFile(records::AwkwardLastNames());
  WriteFile("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Amy;;;\r\nEND:VCARD\r\n");
  ASSERT_EQ(Recport({"import", "--vcard", "a.vcf"}), 0) << err;
  std::vector<PhoneRecord> expected = records::AwkwardLastNames();
  // The imported record is picked out of the result by its first name, so its stored form is used
  // as it was written.
  for (const PhoneRecord& record : records::DataFileRecords()) {
    if (record.FirstName.Text().starts_with("Amy")) expected.push_back(record);
  }
  // Guards against a wrong count: exactly one record must start with "Amy".
  ASSERT_EQ(expected.size(), records::AwkwardLastNames().size() + 1);
  // The whole data file must be byte for byte the old records plus the new one, sorted by last
  // name.
  EXPECT_EQ(ReadFile(std::string(phonefile::DataFileName)), records::Bytes(records::SortedByLastName(expected)));
  records::ExpectIndexAsRebuilt();
  ExpectNoScratchFiles();
}

// A file with a fault is named with its line, and the phone book stays as it was.
TEST_F(RecportTest, AFaultyFileImportsNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string file, bytes, complaint;
  };
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:New;;;;\r\nEND:VCARD\r\n";
  const Case cases[] = {
      {{"import", "--vcard", "good.vcf", "bad.vcf"}, "bad.vcf", card + card + "BEGIN:VCARD\r\nVERSION:5.0\r\n",
       "recport: bad.vcf, line 10: vCard version \"5.0\" is not supported (2.1, 3.0 and 4.0 are); nothing was "
       "imported\n"},
      {{"import", "--csv", "bad.csv"}, "bad.csv", Header + "a,b\r\n",
       "recport: bad.csv, line 2: 2 values, but the header names 11 columns; nothing was imported\n"},
      {{"import", "--csv", "missing.csv"}, "", "",
       "recport: cannot read missing.csv: No such file or directory\n"},
      {{"import", "--csv", "bad.csv"}, "bad.csv", "E-mail,\x1B]0;evil\x07\r\n",
       "recport: bad.csv, line 1: no column of the header (E-mail, ?]0;evil?) is one the phone book can hold; it "
       "knows names such as First Name, Last Name, Name, Company, Organization Name, Street, Home Street, Business "
       "City, Address 1 - City, State, Zip Code, Postcode, Telephone, Mobile Phone, Business Phone, Phone 1 - Value, "
       "Notes; nothing was imported\n"},
  };
  records::WritePhoneBook({"Old"});
  WriteFile("good.vcf", card);
  const std::string before = BookFiles();
  for (const Case& c : cases) {
    // An empty file name marks the case whose input must not exist.
    if (!c.file.empty()) WriteFile(c.file, c.bytes);
    EXPECT_EQ(Recport(c.arguments), 1);
    EXPECT_EQ(err, c.complaint);
    EXPECT_EQ(out, "");
    // good.vcf parses, yet none of its records are stored, because the import fails as a whole.
    EXPECT_EQ(BookFiles(), before);
    ExpectNoScratchFiles();
  }
}

TEST_F(RecportTest, ADryRunShowsTheRecordsAndWritesNothing) {
  WriteFile("in.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:smith;john;;;\r\nTEL:555-0100;ext=9\r\n"
            "ORG:A company name that is far too long to fit\r\nEND:VCARD\r\n");
  ASSERT_EQ(Recport({"import", "--vcard", "--dry-run", "in.vcf"}), 0) << err;
  // Only filled fields are listed. Names are capitalised, the TEL parameter ext=9 becomes the
  // extension, and the company is cut to 30 characters.
  EXPECT_EQ(out,
            "in.vcf, line 1:\n"
            "  First Name  John\n"
            "  Last Name   Smith\n"
            "  Telephone   555-0100\n"
            "  Extension   9\n"
            "  Company     A company name that is far too\n"
            "An import would add 1 record; nothing was changed.\n"
            "1 value would be cut to the width of the field:\n"
            "  in.vcf, line 1 (Smith): Company (30)\n");
  // A dry run does not even create an empty phone book.
  EXPECT_FALSE(dosfile::Exists(phonefile::DataFileName));
  EXPECT_FALSE(dosfile::Exists(phonefile::IndexFileName));
}

TEST_F(RecportTest, APhoneBookOpenForWritingElsewhereIsLeftAlone) {
  records::WritePhoneBook({"Old"});
  WriteFile("in.csv", Header + "a,new,,,,,,,,,\r\n");
  const std::string before = BookFiles();
  booklock::BookLock editor;  // as a running recedit holds it
  // Nothing else holds the lock here, so TryLock must succeed.
  ASSERT_TRUE(editor.TryLock());
  EXPECT_EQ(Recport({"import", "--csv", "in.csv"}), 1);
  EXPECT_EQ(err, "recport: another program has the phone book in " + directory.string() +
                     " open for writing; nothing was imported. Try again when it has ended.\n");
  EXPECT_EQ(BookFiles(), before);
  // After the unlock the same command succeeds, which shows the earlier refusal came from the lock
  // alone.
  editor.Unlock();
  EXPECT_EQ(Recport({"import", "--csv", "in.csv"}), 0) << err;
  EXPECT_EQ(records::LastNamesInDataFile(), (std::vector<std::string>{"New", "Old"}));
}

// Where no lock file can be made, waiting for another program would not help: the message
// says what fails instead.
TEST_F(RecportTest, AFolderWhereNoLockCanBeTakenIsNamedAsSuch) {
  WriteFile("in.csv", Header + "a,new,,,,,,,,,\r\n");
  ::chmod(directory.c_str(), 0555);
  // The lambda returns 50 when the message differs, so a wrong message shows as an exit code other
  // than the expected 1.
  const int result = support::RunUnprivileged([&] {
    const int code = Recport({"import", "--csv", "in.csv"});
    return err == "recport: cannot lock the phone book in " + directory.string() +
                      ": VELDOR{}.LCK: Permission denied; nothing was imported\n"
               ? code
               : 50;
  });
  ::chmod(directory.c_str(), 0755);
  EXPECT_EQ(result, 1);
  // A refused lock leaves no data file behind.
  EXPECT_FALSE(dosfile::Exists(phonefile::DataFileName));
}

TEST_F(RecportTest, ADamagedDataFileIsNotImportedIntoAndExportedInPart) {
  records::WritePhoneBook({"Whole"});
  // Four extra bytes make the data file's size no whole number of records.
  WriteFile(std::string(phonefile::DataFileName), ReadFile(std::string(phonefile::DataFileName)) + "frag");
  WriteFile("in.csv", Header + "a,new,,,,,,,,,\r\n");
  const std::string before = BookFiles();
  EXPECT_EQ(Recport({"import", "--csv", "in.csv"}), 1);
  EXPECT_EQ(err, "recport: VELDOR{}.DAT in " + directory.string() +
                     " is damaged: its size is no whole number of records; nothing was imported\n");
  EXPECT_EQ(BookFiles(), before);
  // An export still succeeds on the damaged file: it writes the whole records and warns about the
  // rest on standard error.
  EXPECT_EQ(Recport({"export", "--csv"}), 0);
  EXPECT_EQ(err, "recport: VELDOR{}.DAT is damaged: its last 4 bytes are no whole record and were left out\n");
  EXPECT_EQ(out, Header + ",Whole,,,,,,,,,\r\n");
}

// An import stopped at any file operation leaves the phone book as it was or with the
// whole import, and nothing of its own beside it.
TEST_F(RecportTest, AnImportStoppedAtAnyStepLeavesTheBookWholeOrImported) {
  // The starting book is deliberately out of order. A success must leave it sorted as in after.
  const std::vector<std::string> before = {"Smith", "Adams", "Jones"};
  const std::vector<std::string> after = {"Adams", "Brown", "Jones", "Smith", "Young"};
  // Runs before every attempt, so each injected failure starts from the same book and input.
  const auto prepare = [&] {
    records::WritePhoneBook(before);
    WriteFile("in.csv", Header + "a,young,,,,,,,,,\r\nb,brown,,,,,,,,,\r\n");
  };
  std::string complaint;
  const auto run = [&] {
    ::testing::internal::CaptureStderr();
    // Calls recport::Run directly and captures only standard error for the complaint.
    const int code = recport::Run({"import", "--csv", "in.csv"});
    complaint = ::testing::internal::GetCapturedStderr();
    return code;
  };
  const auto checkRun = [&](int exitCode) {
    const std::vector<std::string> names = records::LastNamesInDataFile();
    // Whatever step failed, the data file and index hold either the old book or the whole import,
    // never a mix.
    EXPECT_TRUE(names == before || names == after);
    const std::vector<std::string> index = records::IndexLines();
    EXPECT_TRUE(index == records::IndexFor(before) || index == records::IndexFor(after));
    if (exitCode == 0) {
      EXPECT_EQ(index, records::IndexFor(after));
    }
    // A failure says truly whether the records came in: a folder that could not be synced
    // after the rename leaves them imported.
    EXPECT_EQ(complaint.find("nothing was imported") != std::string::npos, exitCode != 0 && names == before)
        << complaint;
    ExpectNoScratchFiles();
    records::ExpectLookupsFind(names);
    // Reports whether this run succeeded.
    return exitCode == 0;
  };
  EXPECT_TRUE(FailEachFileOperation(run, prepare, checkRun));
}

TEST_F(RecportTest, CommandLinesThatMakeNoSenseAreRefused) {
  // The cases are: no command, an unknown command, no format, two formats, two targets, --dry-run
  // on export, import with no file, two CSV files, --dir without or with an empty value, and an
  // unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"convert"},
      {"export"},
      {"export", "--vcard", "--csv"},
      {"export", "--csv", "a", "b"},
      {"export", "--csv", "--dry-run"},
      {"import", "--csv"},
      {"import", "--csv", "a.csv", "b.csv"},
      {"import", "--vcard", "--dir"},
      {"import", "--vcard", "--dir=", "a.vcf"},
      {"import", "--vcard", "--verbose", "a.vcf"},
  };
  for (const auto& arguments : cases) {
    // Exit code 2 marks a command line that was refused, apart from 1 for a failed run.
    EXPECT_EQ(Recport(arguments), 2);
    EXPECT_EQ(err.rfind("recport: ", 0), 0u) << err;
    EXPECT_NE(err.find("(recport --help tells more)\n"), std::string::npos) << err;
  }
  EXPECT_EQ(Recport({"--help"}), 0);
  EXPECT_EQ(out.rfind("Usage: recport export (--vcard | --csv) [--dir DIR] [FILE]\n", 0), 0u);
  // -h after other arguments still prints the help and exits 0.
  EXPECT_EQ(Recport({"import", "--csv", "x.csv", "-h"}), 0);
}

TEST_F(RecportTest, AnExportNeverWritesOverThePhoneBook) {
  records::WritePhoneBook({"Kept"});
  const std::string before = BookFiles();
  std::filesystem::create_directory("elsewhere");
  // The third path runs through elsewhere and back to the index file, so the guard must catch the
  // file however its name is spelled.
  for (const std::string target : {"VELDOR{}.DAT", "VELDOR{}.IDX", "elsewhere/../VELDOR{}.IDX"}) {
    EXPECT_EQ(Recport({"export", "--csv", target}), 1);
    EXPECT_NE(err.find("will not write over the phone book's own VELDOR{}."), std::string::npos) << err;
  }
  {
    const recport::book::InDirectory in("elsewhere");
    // From inside elsewhere, --dir .. names the book, and ../VELDOR{}.DAT leads back to its data
    // file.
    EXPECT_EQ(Recport({"export", "--vcard", "--dir", "..", "../VELDOR{}.DAT"}), 1);
  }
  EXPECT_EQ(BookFiles(), before);
}

TEST_F(RecportTest, FilesWithoutARecordLeaveTheBookAlone) {
  records::WritePhoneBook({"Smith", "Adams"});  // out of order, as the import would not leave it
  const std::string before = BookFiles();
  WriteFile("empty.csv", Header);
  // An input without records exits 0 and neither rewrites nor re-sorts the book, so the
  // out-of-order files stay byte for byte.
  EXPECT_EQ(Recport({"import", "--csv", "empty.csv"}), 0);
  EXPECT_EQ(out, "The files hold no record; the phone book was left as it was.\n");
  EXPECT_EQ(BookFiles(), before);
}

TEST_F(RecportTest, AMissingPhoneBookOrDirectoryIsNamed) {
  // The fixture's directory starts with no data file.
  EXPECT_EQ(Recport({"export", "--vcard"}), 1);
  EXPECT_EQ(err, "recport: no phone book in " + directory.string() + ": there is no VELDOR{}.DAT\n");
  EXPECT_EQ(Recport({"export", "--vcard", "--dir", "nowhere", "out.vcf"}), 1);
  EXPECT_EQ(err, "recport: cannot use the directory nowhere: No such file or directory\n");
  // The directory check fails before any output file is opened.
  EXPECT_FALSE(std::filesystem::exists("out.vcf")) << "no file is made for an export that cannot be read";
  records::WritePhoneBook({"A"});
  // Here the book exists but the target's folder does not. The message names the target by its
  // full path.
  EXPECT_EQ(Recport({"export", "--vcard", "no/such/dir/out.vcf"}), 1);
  EXPECT_EQ(err, "recport: cannot write " + (directory / "no/such/dir/out.vcf").string() +
                     ": No such file or directory\n");
}

}  // namespace

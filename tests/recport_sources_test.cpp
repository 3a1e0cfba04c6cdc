// recport with the files people have: phone, mail program and address book exports in the
// shapes those programs write (tests/fixtures/contacts), doubles, and recport find.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/phonefile.h"
#include "recport/charset.h"
#include "recport/contact.h"
#include "recport/recport.h"
#include "tests/support/records.h"
#include "tests/support/recportfixture.h"
#include "tests/support/screentest.h"

namespace {

using support::ReadFile;
using support::WriteFile;

// Every fixture path below is built from this folder; FIXTURE_DIR is a macro the build must
// supply, or this line does not compile.
const std::filesystem::path Fixtures = std::filesystem::path(FIXTURE_DIR) / "contacts";

// What the answer key of an import holds for a record, in UTF-8.
struct Stored {
  // All six fields hold UTF-8 text, so a test can compare them with plain string literals whatever
  // encoding the data file uses.
  std::string lastName, firstName, telephone, company, city, state;
  // The defaulted comparison checks all six fields in declaration order; one differing field makes
  // two records unequal.
  bool operator==(const Stored&) const = default;
};

// With this, gtest can print each Stored record in a failed EXPECT_EQ, with its fields split by "
// | ", so the wrong field is easy to spot.
std::ostream& operator<<(std::ostream& out, const Stored& stored) {
  return out << "{" << stored.lastName << " | " << stored.firstName << " | " << stored.telephone << " | "
             << stored.company << " | " << stored.city << " | " << stored.state << "}";
}

// Reads the current data file through records::DataFileRecords and turns each record into a
// Stored, keeping the file's order, which is last-name order after an import.
std::vector<Stored> StoredRecords() {
  std::vector<Stored> all;
  for (const phonefile::PhoneRecord& record : records::DataFileRecords()) {
    // Each field view is passed through charset::ToUtf8, so a record stored in the phone book's
    // own charset compares equal to a UTF-8 literal.
    const auto text = [](std::string_view field) { return charset::ToUtf8(field); };
    all.push_back({text(record.LastName.View()), text(record.FirstName.View()), text(record.Telephone.View()),
                   text(record.Company.View()), text(record.City.View()), text(record.State.View())});
  }
  return all;
}

// Adds nothing of its own; Recport, out, err and directory all come from support::RecportFixture.
class RecportSourcesTest : public support::RecportFixture {
 protected:

};

// Each export into an empty phone book: the names, telephones, companies, cities and states
// a careful importer stores, in last-name order.
TEST_F(RecportSourcesTest, ExportsOfPhonesAndMailProgramsImportAsTheirOwnersKnowThem) {
  // An empty encoding means no --encoding argument is passed; stored lists the records expected
  // after the import, in last-name order.
  struct Source {
    std::string file, format, encoding;
    std::vector<Stored> stored;
  };
  const Source sources[] = {
      {"android-2.1.vcf", "--vcard", "",
       {{"Müller", "Jürgen", "+49 170 1234567", "", "", ""},
        {"Pizza Express", "", "030 555 0199", "Pizza Express", "", ""}}},
      {"iphone-crcrlf.vcf", "--vcard", "", {{"Appleseed", "John", "+1 408 555-0123", "Apple Inc.", "Cupertino", "CA"}}},
      {"outlook-2.1.vcf", "--vcard", "", {{"Kowalski", "Anna", "(425) 555-0100", "Contoso Ltd", "Redmond", "WA"}}},
      {"thunderbird-mixed.vcf", "--vcard", "",
       {{"Fontaine", "Hélène", "+33612345678", "", "Paris", ""},
        {"O'brien", "Seán", "+353 1 555 0100", "", "", ""}}},
      {"evolution-noversion.vcf", "--vcard", "",
       {{"??", "??", "+81 90 1234 5678", "", "", ""}, {"Tanaka", "Hiroshi", "+81 3 5555 0100", "", "Kyoto", ""}}},
      {"mac-utf16.vcf", "--vcard", "", {{"Café Zürich", "", "+41 44 555 01 00", "Café Zürich", "Zürich", ""}}},
      {"outlook.csv", "--csv", "", {{"Sharma", "Priya", "+1 212 555-0147", "Northwind Traders", "New York", "NY"}}},
      {"thunderbird.csv", "--csv", "", {{"Nilsson", "Lars", "+46 70 555 0101", "Nilsson AB", "Stockholm", ""}}},
      {"google.csv", "--csv", "", {{"García", "María", "+34 600 555 010", "Telefónica", "Madrid", ""}}},
      {"google-legacy.csv", "--csv", "", {{"Watanabe", "Kenji", "+81 90 5555 0123", "Watanabe Shoji", "", ""}}},
      {"snake-semicolon.csv", "--csv", "",
       {{"Okafor", "Rosalind", "937-555-0142", "Okafor & Sons, Ltd", "Dayton", "OH"}}},
      {"windows-1252.csv", "--csv", "--encoding=WINDOWS-1252",
       {{"Lefèvre", "François", "+1 418 555 0100", "Société Générale", "Québec", ""}}},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.file);
    // Removing the data file before each source makes every import start from an empty book, so
    // records from an earlier source are never skipped as doubles.
    std::filesystem::remove(phonefile::DataFileName);
    std::vector<std::string> arguments = {"import", source.format, (Fixtures / source.file).string()};
    if (!source.encoding.empty()) arguments.push_back(source.encoding);
    // ASSERT ends the whole test on the first failing source, and err is printed to show why.
    ASSERT_EQ(Recport(arguments), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(StoredRecords(), source.stored);
  }
}

TEST_F(RecportSourcesTest, WhatCouldNotBeStoredAsItWasIsListedByRecordAndField) {
  const std::string evolution = (Fixtures / "evolution-noversion.vcf").string();
  ASSERT_EQ(Recport({"import", "--vcard", "--dry-run", evolution}), 0) << err;
  // A vCard with no VERSION line is read as 3.0, and the line where that card begins is named.
  EXPECT_NE(out.find(evolution + ", line 9: the card that begins here has no VERSION; it was read as vCard 3.0\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("2 values hold characters the phone book cannot show; they would be kept with \"?\" for each:\n"
                     "  " + evolution + ", line 9 (?\?): First Name, Last Name\n"),
            std::string::npos) << out;
  // The company text is longer than 30 characters, so it has to be cut to the Company field's
  // width of 30.
  WriteFile("cut.csv", "Name,Company\r\nAda Lovelace,Analytical Engines of London and Elsewhere\r\n");
  // Exit code 2 for a usage error: --csv accepts exactly one file, and here two are given.
  ASSERT_EQ(Recport({"import", "--csv", "cut.csv", evolution}), 2) << "import --csv reads one file";
  ASSERT_EQ(Recport({"import", "--csv", "cut.csv"}), 0) << err;
  // The report names the record by its last name, taken from the single Name column.
  EXPECT_EQ(out, "Imported 1 record into " + directory.string() +
                     ".\n1 value was cut to the width of the field:\n  cut.csv, line 2 (Lovelace): Company (30)\n");
  ASSERT_EQ(Recport({"import", "--vcard", evolution}), 0) << err;
  EXPECT_NE(out.find("2 values hold characters the phone book cannot show; they were kept with \"?\" for each:\n"),
            std::string::npos) << out;
}

// Each failing case must return 1 and leave the data file byte for byte as it was before, so the
// "Old" book is saved first to compare against.
TEST_F(RecportSourcesTest, AFileInAnotherEncodingIsNamedNeverGuessed) {
  records::WritePhoneBook({"Old"});
  const std::string before = ReadFile(std::string(phonefile::DataFileName));
  const std::string windows = (Fixtures / "windows-1252.csv").string();
  WriteFile("sjis.csv", "Last Name,First Name\r\n\x8E\x52\x93\x63,\x91\xBE\x98\x59\r\n");
  // The length 22 is given because the text has embedded NUL bytes, and a constructor from const
  // char* would stop at the first one; the text is 11 characters of two bytes each.
  WriteFile("utf16.csv", std::string("L\0a\0s\0t\0 \0N\0a\0m\0e\0\r\0\n\0", 22));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"import", "--csv", windows},
       "recport: " + windows + ", line 2: the text is not UTF-8; it is most likely Windows-1252: name it with "
       "--encoding WINDOWS-1252; nothing was imported\n"},
      {{"import", "--csv", "sjis.csv"},
       "recport: sjis.csv, line 2: the text is not UTF-8; it is most likely Shift-JIS: name it with --encoding "
       "SHIFT_JIS; nothing was imported\n"},
      {{"import", "--csv", "utf16.csv"},
       "recport: utf16.csv, line 1: the file looks like UTF-16LE without a byte order mark; name its encoding: "
       "--encoding UTF-16LE; nothing was imported\n"},
      {{"import", "--csv", "--encoding", "NO-SUCH-ENCODING", windows},
       "recport: " + windows + ", line 1: the encoding NO-SUCH-ENCODING is not known (iconv --list names them); "
       "nothing was imported\n"},
  };
  for (const auto& [arguments, complaint] : cases) {
    EXPECT_EQ(Recport(arguments), 1);
    EXPECT_EQ(err, complaint);
    EXPECT_EQ(ReadFile(std::string(phonefile::DataFileName)), before);
  }
  ASSERT_EQ(Recport({"import", "--csv", "--encoding", "SHIFT_JIS", "sjis.csv"}), 0) << err;
  EXPECT_EQ(records::LastNamesInDataFile(), (std::vector<std::string>{"??", "Old"}));
  // Outlook's 2.1 cards in Windows-1252: text, quoted-printable bytes and a CHARSET of their own.
  WriteFile("outlook.vcf", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xFCller;J\xFCrgen\r\n"
                           "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=DFe 1;K=F6ln\r\n"
                           "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9\r\nEND:VCARD\r\n");
  // The quoted-printable bytes are decoded with the named Windows-1252, but the NOTE declares its
  // own CHARSET=UTF-8 and is decoded that way.
  ASSERT_EQ(Recport({"import", "--vcard", "--encoding=WINDOWS-1252", "--dry-run", "outlook.vcf"}), 0) << err;
  EXPECT_NE(out.find("  Last Name   Müller\n  Street      Hauptstraße 1\n  City        Köln\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Memo 1      Café\n"), std::string::npos) << out;
}

TEST_F(RecportSourcesTest, AContactAlreadyInTheBookIsSkippedUnlessDoublesAreKept) {
  // Rows 1 and 3 differ only in letter case and count as the same contact; row 2 has another
  // telephone, so it is a new contact.
  WriteFile("in.csv", "First Name,Last Name,Telephone,Street\r\n"
                      "ann,adams,555-0100,1 main st\r\n"
                      "ann,adams,555-0199,1 main st\r\n"
                      "Ann,Adams,555-0100,1 Main St\r\n");
  ASSERT_EQ(Recport({"import", "--csv", "in.csv"}), 0) << err;
  EXPECT_EQ(out, "Imported 2 records into " + directory.string() +
                     ".\n1 record is already in the phone book and was skipped (--keep-doubles imports them).\n");
  // On the second import all three rows match, row 3 by way of row 1, so the book is left
  // unchanged.
  ASSERT_EQ(Recport({"import", "--csv", "in.csv"}), 0) << err;
  EXPECT_EQ(out, "Every record of the files is already in the phone book; it was left as it was.\n"
                 "3 records are already in the phone book and were skipped (--keep-doubles imports them).\n");
  ASSERT_EQ(Recport({"import", "--csv", "--dry-run", "in.csv"}), 0) << err;
  EXPECT_NE(out.find("An import would add 0 records; nothing was changed.\n3 records are already in the phone book "
                     "and would be skipped"),
            std::string::npos) << out;
  // With --keep-doubles all 3 rows are added again, and the book grows from 2 to 5 records.
  ASSERT_EQ(Recport({"import", "--csv", "--keep-doubles", "in.csv"}), 0) << err;
  EXPECT_EQ(records::LastNamesInDataFile().size(), 5u);
}

// The first contacts are looked for in the phone book key by key, the later ones in its
// sorted keys: both find every double, wherever it stands in the book.
TEST_F(RecportSourcesTest, DoublesAreFoundBeforeAndAfterTheBooksKeysAreSorted) {
  std::vector<phonefile::PhoneRecord> book;
  // Builds a book of 64 records, Name0 to Name63, each with the first name Ann.
  for (int k = 0; k < 64; ++k) book.push_back(records::Make("Name" + std::to_string(k), "Ann"));
  records::WriteBook(book);
  std::string csv = "First Name,Last Name\r\n";
  for (int k = 0; k < 24; ++k) {
    // Since 37 and 64 share no factor, k*37 % 64 gives a different name for each k below 64: 0,
    // 37, 10, 47 and so on. So there are 24 different doubles, spread through the book.
    csv += "Ann,Name" + std::to_string((k * 37) % 64) + "\r\n";  // in the book, in no order
    csv += "Bob,Name" + std::to_string(k) + "\r\n";            // new
  }
  WriteFile("in.csv", csv);
  ASSERT_EQ(Recport({"import", "--csv", "in.csv"}), 0) << err;
  EXPECT_EQ(out, "Imported 24 records into " + directory.string() +
                     ".\n24 records are already in the phone book and were skipped (--keep-doubles imports them).\n");
  // 64 records already in the book plus the 24 new Bob rows make 88.
  EXPECT_EQ(records::LastNamesInDataFile().size(), 88u);
}

TEST_F(RecportSourcesTest, FindSearchesEveryFieldAsAUserTypesIt) {
  ASSERT_EQ(Recport({"import", "--vcard", (Fixtures / "android-2.1.vcf").string(),
                     (Fixtures / "thunderbird-mixed.vcf").string()}),
            0)
      << err;
  // The search ignores letter case and accents: MULLER matches Müller.
  ASSERT_EQ(Recport({"find", "MULLER"}), 0) << err;
  EXPECT_EQ(out, "Müller, Jürgen\t+49 170 1234567\t\t\n");
  ASSERT_EQ(Recport({"find", "verein"}), 0) << "the memo is searched too";
  EXPECT_EQ(out, "Müller, Jürgen\t+49 170 1234567\t\t\n");
  ASSERT_EQ(Recport({"find", "paris", "--csv"}), 0) << err;
  EXPECT_EQ(out, "First Name,Last Name,Street,City,State,Zip Code,Telephone,Extension,Company,Memo 1,Memo 2\r\n"
                 "Hélène,Fontaine,12 Rue De La Paix,Paris,,75002,+33612345678,,,,\r\n");
  ASSERT_EQ(Recport({"find", "sean", "--vcard"}), 0) << err;
  // rfind with position 0 can only match at the start, so this checks that the output begins with
  // the card.
  EXPECT_EQ(out.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\nN:O'brien;Seán;;;\r\n", 0), 0u) << out;
  EXPECT_EQ(Recport({"find", "nobody"}), 1);
  EXPECT_EQ(err, "recport: no record holds \"nobody\"\n");
  // Exit code 2 for misuse: a find without a search term, or with --dry-run, which find does not
  // take.
  EXPECT_EQ(Recport({"find"}), 2);
  EXPECT_EQ(Recport({"find", "a", "--dry-run"}), 2);
}

}  // namespace

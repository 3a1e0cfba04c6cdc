// recport's readers and writers as functions of bytes: code page 437 and UTF-8, vCard, CSV.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recport/charset.h"
#include "recport/csv.h"
#include "recport/vcard.h"

namespace {

using recport::Contact;
using recport::Field;
using namespace std::string_literals;

// ---- Code page 437 and UTF-8 ----

TEST(RecportCharset, EveryStoredCharacterComesBackFromItsUtf8) {
  // Every byte from 0x20 to 0xFF must survive the trip to UTF-8 and back. Bytes below 0x20 are not
  // included, because ToUtf8 turns control bytes into "?".
  for (int code = 0x20; code <= 0xFF; ++code) {
    const std::string stored(1, static_cast<char>(code));
    EXPECT_EQ(charset::ToCodePage(charset::ToUtf8(stored)), stored) << "code " << code;
  }
}

TEST(RecportCharset, StoredTextLeavesAsUtf8WithoutControlCodes) {
  struct Case {
    std::string stored, utf8;
  };
  // 0x82 becomes é, box-drawing bytes become their box characters, 0x7F becomes ⌂ and 0xFF a
  // no-break space. The escape byte and the NUL each become "?", while the "[2J" after the escape
  // stays as text.
  const Case cases[] = {
      {"Smith", "Smith"},
      {"Caf\x82", "Café"},
      {"\xB3\xC4\xDB", "│─█"},
      {"\x7F", "⌂"},
      {"\xFF", "\u00A0"},
      {std::string("a\x1B[2Jb\x00", 7), "a?[2Jb?"},
  };
  for (const Case& c : cases) EXPECT_EQ(charset::ToUtf8(c.stored), c.utf8) << c.utf8;
}

TEST(RecportCharset, Utf8EntersAsCodePageWithPlainLettersAndNoControls) {
  struct Case {
    std::string utf8, stored;
  };
  // Letters the code page lacks become plain letters: Ł becomes L, ź becomes z, Œ becomes OE and €
  // becomes EUR, while ó is kept as a stored byte. Each character with no plain form becomes one
  // "?". Tabs and line breaks become one blank each, CR LF counting as one, and so do U+0085 and
  // U+2028; other controls, U+009B included, are dropped.
  const Case cases[] = {
      {"Café", "Caf\x82"},
      {"Łódź", "L\xA2" "dz"},
      {"Œuvre", "OEuvre"},
      {"5 €", "5 EUR"},
      {"中文", "??"},
      {"a\tb\r\nc\nd\re", "a b c d e"},
      {"a\x1B[31mb\x07", "a[31mb"},
      {"a\u0085b\u009Bc\u2028d", "a bc d"},
      {"⌂", "\x7F"},
      {"\u00A0", "\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(charset::ToCodePage(c.utf8), c.stored) << c.utf8;
}

TEST(RecportCharset, FindsTheFirstByteThatIsNotUtf8) {
  struct Case {
    std::string bytes;
    std::optional<std::size_t> at;
  };
  // InvalidUtf8At gives the offset of the first byte that begins no valid sequence, or nullopt
  // when all the bytes are valid. For an overlong form, a surrogate, a value past U+10FFFF or a
  // cut-short sequence, the offset is that of the sequence's first byte.
  const Case cases[] = {
      {"plain", std::nullopt},         {"é 中 😀", std::nullopt},  {"ab\xE9", 2},  // Latin-1
      {"a\xC0\x80", 1},                {"\xED\xA0\x80", 0},         // overlong NUL, a surrogate
      {"\xF4\x90\x80\x80", 0},         {"\xE2\x82", 0},             // beyond U+10FFFF, cut short
      {"x\x80", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(charset::InvalidUtf8At(c.bytes), c.at) << c.bytes;
}

TEST(RecportCharset, PrintableShowsControlsAsQuestionMarks) {
  // In the first string ESC, BEL and U+009B become "?" while é passes. In the second, a lone C1
  // byte, a Latin-1 byte and a final lead byte with nothing after it each become one "?".
  EXPECT_EQ(charset::Printable("a\x1B]0;x\x07 b\u009B1m é"), "a?]0;x? b?1m é");
  EXPECT_EQ(charset::Printable("/tmp/x\x9B" "2J/caf\xE9/\xC3"), "/tmp/x?2J/caf?/?") << "bytes that begin no character";
}

// ---- vCard ----

Contact ContactWith(std::initializer_list<std::pair<Field, std::string>> values) {
  // Fields not named keep the value a default Contact gives them.
  Contact contact;
  for (const auto& [field, value] : values) contact[field] = value;
  return contact;
}

// Copies the values in Contact::values order, which the expected vectors follow: first name, last
// name, street, city, state, zip code, telephone, extension, company, memo 1, memo 2.
std::vector<std::string> Values(const Contact& contact) { return {contact.values.begin(), contact.values.end()}; }

// As a phone writes it: folded lines, escapes, several numbers, a photo, groups.
constexpr std::string_view PhoneCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
    "N:van der Berg;Anna Maria;;Dr.;\r\n"
    "FN:Dr. Anna Maria van der Berg\r\n"
    "ORG:Berg\\, Berg & Partners;Legal\r\n"
    "item1.TEL;type=CELL;type=VOICE:+31 6 1234 5678\r\n"
    "tel;TYPE=WORK,VOICE,pref:+31 20 555 0100;ext=42\r\n"
    "TEL;TYPE=HOME:020 555 0199\r\n"
    "item2.ADR;TYPE=HOME:;;Keizersgracht 123\\;\\, achterhuis;Amsterdam;NH;1015 CJ;Nether\r\n"
    " lands\r\n"
    "NOTE:Met at the conference in Utrecht\\, 2019\\; likes tea.\\nSecond line of the no\r\n"
    " te\\, folded here.\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDA\r\n"
    " GhobHx8iIiMkJSgpLjk0MDE2NzgyNTk3PBAaHh8rKyYrMjY0PT09\r\n"
    " Pz8/MDM3P0A/\r\n"
    "EMAIL;type=INTERNET:anna@example.org\r\n"
    "END:VCARD\r\n";

TEST(RecportVCard, ReadsACardFromAPhone) {
  const recport::ReadResult read = recport::vcard::ReadCards(PhoneCard);
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), 1u);
  const Contact& card = read.contacts.front();
  EXPECT_EQ(card.line, 1);
  // The WORK,pref TEL is chosen over the cell and home numbers, and its ext=42 is split off. The
  // ORG parts are joined with ", ", the escaped ";" of the street is kept, the country is dropped,
  // and the NOTE's escaped newline splits it between Memo 1 and Memo 2.
  EXPECT_EQ(Values(card), (std::vector<std::string>{"Anna Maria", "van der Berg", "Keizersgracht 123;, achterhuis",
                                                    "Amsterdam", "NH", "1015 CJ", "+31 20 555 0100", "42",
                                                    "Berg, Berg & Partners, Legal",
                                                    "Met at the conference in Utrecht, 2019; likes tea.",
                                                    "Second line of the note, folded here."}));
}

TEST(RecportVCard, ReadsVersion4WithTelUrisAndAFormattedNameOnly) {
  // Lower-case begin, version and end are accepted, and FN alone is split into first and last
  // name. The PREF=1 TEL wins over PREF=2, "%20" in the tel: URI becomes a blank, and ";ext="
  // gives the extension. The PREF=1 ADR wins, and the colon inside its quoted LABEL does not end
  // the parameters.
  const recport::ReadResult read = recport::vcard::ReadCards(
      "begin:vcard\n"
      "version:4.0\n"
      "FN:Jean-Luc Dupont\n"
      "TEL;VALUE=uri;PREF=2:tel:+33-6-00-00-00-00\n"
      "TEL;VALUE=uri;TYPE=\"voice,work\";PREF=1:tel:+33-1-23%2045;ext=102\n"
      "ADR;LABEL=\"12 rue de la Paix: Paris\";PREF=1:;;12 rue de la Paix;Paris;;75002;France\n"
      "ADR:;;Elsewhere;;;;\n"
      "end:vcard\n");
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), 1u);
  const Contact& card = read.contacts.front();
  EXPECT_EQ(card[Field::FirstName], "Jean-Luc");
  EXPECT_EQ(card[Field::LastName], "Dupont");
  EXPECT_EQ(card[Field::Telephone], "+33-1-23 45");
  EXPECT_EQ(card[Field::Extension], "102");
  EXPECT_EQ(card[Field::Street], "12 rue de la Paix");
  EXPECT_EQ(card[Field::ZipCode], "75002");
}

TEST(RecportVCard, CardsKeepTheirLinesAndEmptyLinesBetweenThemAreSkipped) {
  const recport::ReadResult read = recport::vcard::ReadCards(
      "\xEF\xBB\xBF"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:One;;;;\r\nEND:VCARD\r\n\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Two;;;;\r\nEND:VCARD");
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), 2u);
  EXPECT_EQ(read.contacts[0].line, 1);
  EXPECT_EQ(read.contacts[1].line, 6);
  EXPECT_EQ(read.contacts[1][Field::LastName], "Two");
}

// A file with a fault, the line the reader names and what it says there.
struct Fault {
  std::string bytes;
  int line;
  std::string message;
};

// Runs one reader over each fault's bytes. It expects an error on the named line whose message
// contains the expected text, and no contacts returned along with it.
void ExpectFaults(recport::ReadResult (*read)(std::string_view), const std::vector<Fault>& faults) {
  for (const Fault& fault : faults) {
    const recport::ReadResult result = read(fault.bytes);
    ASSERT_TRUE(result.error) << fault.bytes;
    EXPECT_EQ(result.error->line, fault.line) << fault.bytes;
    EXPECT_NE(result.error->message.find(fault.message), std::string::npos) << result.error->message;
    EXPECT_TRUE(result.contacts.empty());
  }
}

TEST(RecportVCard, FaultsAreNamedWithTheirLine) {
  const std::string begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  const std::string end = "END:VCARD\r\n";
  ExpectFaults(recport::vcard::ReadCards, {
      {begin + "N:A;;;;\r\n" + begin + "N:B;;;;\r\n" + end + end, 4,
       "BEGIN:VCARD inside the card that began on line 1"},
      {begin + end + end, 4, "END:VCARD ends no card"},
      {begin + "N:A;;;;\r\nEND:VCALENDAR\r\n", 4, "END:VCALENDAR inside the card that began on line 1"},
      {"BEGIN:VCALENDAR\r\n", 1, "BEGIN:VCALENDAR begins no vCard"},
      {begin + "N:A;;;;\r\n", 1, "the card that begins here has no END:VCARD"},
      {begin + "NOTE;ENCODING=b:SGVsbG8=\r\n" + end, 3, "the encoded value of NOTE is not supported"},
      {"BEGIN:VCARD\r\nVERSION:5.0\r\n" + end, 2, "vCard version \"5.0\" is not supported"},
      {"BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=NO-SUCH-SET:A;;;;\r\n" + end, 3,
       "the value of N is not in its character set NO-SUCH-SET"},
      {begin + "N;ENCODING=QUOTED-PRINTABLE:M=FCller;;;;\r\n" + end, 3,
       "the text is not UTF-8; it is most likely Windows-1252: name it with --encoding WINDOWS-1252"},
      {begin + "FN:\x8E\x52\x93\x63\x20\x91\xBE\x98\x59\r\n" + end, 3,
       "the text is not UTF-8; it is most likely Shift-JIS: name it with --encoding SHIFT_JIS"},
      {"B\0E\0G\0I\0N\0:\0V\0C\0A\0R\0D\0"s, 1,
       "the file looks like UTF-16LE without a byte order mark; name its encoding: --encoding UTF-16LE"},
      {begin + "N Smith\r\n" + end, 3, "this is no vCard property line"},
      {begin + "NOTE;TYPE=x\r\n" + end, 3, "the property NOTE has no \":\" before its value"},
      {begin + "LABEL;X=\"open:value\r\n" + end, 3, "a quoted parameter value is never closed"},
      {"N:A;;;;\r\n", 1, "N outside a card"},
      {" folded\r\n", 1, "a folded line continues no property"},
      {begin + "N:M\xFCller;;;;\r\n" + end, 3, "the text is not UTF-8"},
      {"", 1, "no vCard in the file"},
  });
}

// vCard 2.1 as phones and Outlook write it, beside 3.0 and 4.0 cards in the same file.
TEST(RecportVCard, ReadsVersion21AsPhonesWriteItAndMixedVersions) {
  const recport::ReadResult read = recport::vcard::ReadCards(
      "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=\r\n=BCller;J=C3=BCrgen;;;\r\r\n"
      "X-CUSTOM;ENCODING=QUOTED-PRINTABLE:=ZZ not \xFF even =\r\nUTF-8\r\n"
      "TEL;PREF;WORK;FAX:+49 30 555 0000\r\n"
      "TEL;PAGER:+49 30 555 0001\r\n"
      "TEL;WORK;VOICE:+49 30 555 0002\r\n"
      "TEL;CELL:+49 170 555 0003\r\n"
      "ADR;CHARSET=ISO-8859-1;HOME:;;Hauptstra\xDF" "e 1;K\xF6ln;;50667;\r\n"
      "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQ\r\n"
      "ABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDBcK\r\n"
      "\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\r\n \xA9nard;;;;\r\nTEL;TYPE=work:555-0100 ext. 12\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nN:;;;;\r\nFN:Cher\r\nTEL;TYPE=text:555-0199\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nN:;;;;\r\nFN:Acme Widgets\r\nORG:Acme Widgets\r\nEND:VCARD\r\n");
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), 4u);
  // The fax and the pager are passed over and the WORK;VOICE number is taken, although a CELL
  // number follows it.
  EXPECT_EQ(Values(read.contacts[0]), (std::vector<std::string>{"Jürgen", "Müller", "Hauptstraße 1", "Köln", "", "50667",
                                                                "+49 30 555 0002", "", "", "", ""}))
      << "a soft line break inside a character; the first voice number, never a fax or pager";
  EXPECT_EQ(read.contacts[1][Field::LastName], "Ménard") << "folded between the bytes of a character";
  EXPECT_EQ(read.contacts[1][Field::Telephone], "555-0100");
  EXPECT_EQ(read.contacts[1][Field::Extension], "12");
  EXPECT_EQ(read.contacts[2][Field::LastName], "Cher") << "an empty N gives way to FN";
  EXPECT_EQ(read.contacts[2][Field::Telephone], "555-0199");
  EXPECT_EQ(read.contacts[3][Field::LastName], "Acme Widgets") << "a company's name is kept whole";
  EXPECT_EQ(read.contacts[3][Field::FirstName], "");
  ASSERT_EQ(read.notices.size(), 1u);
  EXPECT_EQ(read.notices[0].line, 22);
  EXPECT_EQ(read.notices[0].message, "the card that begins here has no VERSION; it was read as vCard 3.0");
}

// UTF-16 as Mac Contacts and Windows programs write it, with a byte order mark: each
// character of a Latin-1 text in two bytes, the order the mark says.
std::string Utf16(std::string_view latin1, bool bigEndian) {
  // Each Latin-1 byte is one UTF-16 code unit of the same value, so pairing it with a zero byte in
  // the mark's order builds the text.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char ch : latin1) bytes += bigEndian ? std::string{'\0', ch} : std::string{ch, '\0'};
  return bytes;
}

TEST(RecportVCard, ReadsUtf16WithAByteOrderMark) {
  for (const bool bigEndian : {true, false}) {
    const recport::ReadResult read =
        recport::vcard::ReadCards(Utf16("BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xD6zt\xFCrk;Ay\xFE" "e;;;\r\nEND:VCARD\r\n", bigEndian));
    ASSERT_FALSE(read.error) << read.error->message;
    EXPECT_EQ(read.contacts.at(0)[Field::LastName], "Öztürk") << bigEndian;
    EXPECT_EQ(read.contacts.at(0)[Field::FirstName], "Ayþe") << bigEndian;
  }
  // One byte after whole code units leaves an odd count, so the file ends inside a code unit.
  const recport::ReadResult cut = recport::vcard::ReadCards(Utf16("BEGIN:VCARD\r\n", false) + "\x41");
  ASSERT_TRUE(cut.error);
  EXPECT_EQ(cut.error->message, "the file ends inside a character of UTF-16LE");
}

TEST(RecportVCard, ExtensionsWrittenInTheNumberAreTakenApart) {
  // A trailing "ext.", "EXT" or "x" marker followed by digits is split off into the extension,
  // even with no number before it. Numbers without such a marker, like "1-800-MAX 12" and "555
  // FAX", are kept whole.
  const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cases = {
      {"555-0100 ext. 12", {"555-0100", "12"}}, {"555-0100 EXT 7", {"555-0100", "7"}},
      {"555-0100 x12", {"555-0100", "12"}},     {"ext. 9", {"", "9"}},
      {"1-800-MAX 12", {"1-800-MAX 12", ""}},   {"555 FAX", {"555 FAX", ""}},
  };
  for (const auto& [value, expected] : cases) {
    const recport::ReadResult read =
        recport::vcard::ReadCards("BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:" + value + "\r\nEND:VCARD\r\n");
    ASSERT_FALSE(read.error) << value;
    EXPECT_EQ(read.contacts.at(0)[Field::Telephone], expected.first) << value;
    EXPECT_EQ(read.contacts.at(0)[Field::Extension], expected.second) << value;
  }
}

// Values that test the writers: an empty contact, vCard separators and backslashes, leading and
// trailing blanks, a telephone containing ";ext=", a full 78-character memo, non-ASCII and box
// characters, memo 2 without memo 1, and a zip code with a leading zero. Each call builds a fresh
// vector.
std::vector<Contact> AwkwardContacts() {
  return {
      Contact{},
      ContactWith({{Field::LastName, "Smith"}, {Field::FirstName, "John"}, {Field::Telephone, "(555) 123-4567"},
                   {Field::Extension, "12"}}),
      ContactWith({{Field::LastName, "Semi;colon, comma \\ back"}, {Field::Company, "A;B,C\\D"},
                   {Field::Street, " leading and trailing "}, {Field::Telephone, "1;ext=2"}}),
      ContactWith({{Field::Memo1, std::string(78, 'x')}, {Field::Memo2, "é" + std::string(40, 'y') + "│─┐é€"}}),
      ContactWith({{Field::Memo2, "only the second line"}, {Field::City, "Kraków"}}),
      ContactWith({{Field::Extension, "7"}, {Field::ZipCode, "02134"}}),
  };
}

TEST(RecportVCard, WrittenCardsReadBackTheSame) {
  std::string text;
  // Writing every contact and reading the text back must give the same values, so the writer's
  // escaping and the reader's unescaping have to agree.
  for (const Contact& contact : AwkwardContacts()) recport::vcard::AppendCard(contact, text);
  const recport::ReadResult read = recport::vcard::ReadCards(text);
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), AwkwardContacts().size());
  for (std::size_t i = 0; i < read.contacts.size(); ++i) {
    EXPECT_EQ(Values(read.contacts[i]), Values(AwkwardContacts()[i])) << "card " << i;
  }
}

// Lines longer than 75 bytes are folded between characters, never inside one.
TEST(RecportVCard, LongLinesAreFoldedBetweenCharacters) {
  std::string text;
  // The memo is "a" plus 77 two-byte é, 155 bytes, and 160 with "NOTE:". Up to 75 bytes a line,
  // that is 74 bytes first, then 1 + 74, then the rest, two continuation lines in all. Because of
  // the odd "a", a cut at exactly 75 bytes would fall inside an é.
  std::string memo = "a";
  for (int i = 0; i < 77; ++i) memo += "é";
  recport::vcard::AppendCard(ContactWith({{Field::Memo1, memo}}), text);
  std::size_t start = 0;
  int folded = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    const std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 75u);
    EXPECT_FALSE(charset::InvalidUtf8At(line)) << line;
    // A continuation line is one that starts with a blank.
    if (line.front() == ' ') ++folded;
    start = end + 2;
  }
  EXPECT_EQ(folded, 2);
  EXPECT_EQ(recport::vcard::ReadCards(text).contacts.at(0)[Field::Memo1], memo);
}

TEST(RecportVCard, CardsAsWritten) {
  std::string text;
  recport::vcard::AppendCard(ContactWith({{Field::FirstName, "John"},
                                          {Field::LastName, "Smith"},
                                          {Field::Street, "12 Main St"},
                                          {Field::City, "Springfield"},
                                          {Field::State, "IL"},
                                          {Field::ZipCode, "62701"},
                                          {Field::Telephone, "(555) 123-4567"},
                                          {Field::Extension, "12"},
                                          {Field::Company, "Acme, Inc."},
                                          {Field::Memo1, "first"},
                                          {Field::Memo2, "second"}}),
                             text);
  recport::vcard::AppendCard(ContactWith({{Field::Company, "Acme"}}), text);
  // The extension is joined into TEL as " ext. 12", the comma in ORG is escaped, the memos are
  // joined into NOTE with "\n", and ADR's country stays empty. A contact with only a company gets
  // an empty N and takes its FN from the company.
  EXPECT_EQ(text,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nORG:Acme\\, Inc.\r\n"
            "ADR:;;12 Main St;Springfield;IL;62701;\r\nTEL;TYPE=VOICE:(555) 123-4567 ext. 12\r\nNOTE:first\\nsecond\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme\r\nORG:Acme\r\nEND:VCARD\r\n");
}

// ---- CSV ----

TEST(RecportCsv, QuotesCommasAndLineBreaksInValues) {
  const recport::ReadResult read = recport::csv::ReadRows(
      "\"Memo 1\",last name,FIRST_NAME,Telephone,Memo-2\r\n"
      "\"He said \"\"hi\"\", then left\",o'neil,pat,555-0100,\"line one\r\nline two\"\r\n"
      "\r\n"
      ",Empty, ,,\r\n"
      "last,,,,\"no line end\"");
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), 3u);
  const Contact& first = read.contacts[0];
  EXPECT_EQ(first.line, 2);
  EXPECT_EQ(first[Field::Memo1], "He said \"hi\", then left");
  EXPECT_EQ(first[Field::LastName], "o'neil");
  EXPECT_EQ(first[Field::FirstName], "pat");
  EXPECT_EQ(first[Field::Telephone], "555-0100");
  EXPECT_EQ(first[Field::Memo2], "line one\nline two");
  EXPECT_EQ(first[Field::Street], "") << "a column the header leaves out";
  EXPECT_EQ(read.contacts[1].line, 5);
  EXPECT_EQ(read.contacts[1][Field::FirstName], " ") << "blanks belong to the value";
  EXPECT_EQ(read.contacts[2].line, 6);
  EXPECT_EQ(read.contacts[2][Field::Memo2], "no line end");
}

// Columns as exporters name them, the delimiter from the header, one value too many.
TEST(RecportCsv, ColumnsAsExportersNameThem) {
  // The tabs in the header make tab the delimiter. Ada's row ends in a tab and so has an eleventh,
  // empty value beyond the header's ten columns, and it is still read, unlike the rows with a
  // non-empty value too many in the fault test.
  const recport::ReadResult read = recport::csv::ReadRows(
      "Given Name\tFamily Name\tBusiness Fax\tHome Phone\tMobile Phone\tE-mail Address\tWork City\tHome City\t"
      "Home Street\tJob Title\r\n"
      "Ada\tLovelace\t555-0001\t555-0002\t555-0003 ::: 555-0004\tada@example.org\tLondon\t\t\tCountess\t\r\n"
      "Alan\tTuring\t555-0005\t\t\t\t\tWilmslow\tAdlington Rd\t\r\n");
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), 2u);
  const Contact& ada = read.contacts[0];
  EXPECT_EQ(ada[Field::FirstName], "Ada");
  EXPECT_EQ(ada[Field::LastName], "Lovelace");
  EXPECT_EQ(ada[Field::Telephone], "555-0003") << "mobile before home; the first of Google's joined values";
  EXPECT_EQ(ada[Field::City], "London");
  const Contact& alan = read.contacts[1];
  EXPECT_EQ(alan[Field::Telephone], "") << "a fax is never the telephone";
  EXPECT_EQ(alan[Field::Street], "Adlington Rd");
  EXPECT_EQ(alan[Field::City], "Wilmslow") << "the first address that holds anything";
  ASSERT_EQ(read.notices.size(), 1u) << "named once, not once a row";
  EXPECT_EQ(read.notices[0].message,
            "columns the phone book has no field for were left out: Business Fax, E-mail Address, Job Title");
}

TEST(RecportCsv, FaultsAreNamedWithTheirLine) {
  const std::string header = "First Name,Last Name\r\n";
  ExpectFaults(recport::csv::ReadRows, {
      {"Email,Job Title\r\n", 1, "no column of the header (Email, Job Title) is one the phone book can hold; it knows"},
      {"Last Name;First Name\r\na;b;c\r\n", 2, "3 values, but the header names 2 columns"},
      {header + "a,\"b\r\nc\"\r\nd,e,f\r\n", 4, "3 values, but the header names 2 columns"},
      {header + "a\r\n", 2, "1 values, but the header names 2 columns"},
      {header + "a,b\"c\r\n", 2, "a quote out of place"},
      {header + "\"a\" ,b\r\n", 2, "a quote out of place"},
      {header + "a,b\r\n\"open,x\r\nmore\r\n", 3, "a quoted value that begins in this row is never closed"},
      {header + "M\xFCller,x\r\n", 2, "the text is not UTF-8"},
      {"", 1, "the file is empty"},
  });
}

// After the round trip over the awkward contacts, the exact bytes are checked. Values with a
// comma, a quote or a leading blank are quoted, with inner quotes doubled; plain and non-ASCII
// values are written bare; empty fields leave empty places; and the row ends in CR LF.
TEST(RecportCsv, RowsAsWrittenReadBackTheSame) {
  std::string text;
  recport::csv::AppendHeader(text);
  for (const Contact& contact : AwkwardContacts()) recport::csv::AppendRow(contact, text);
  const recport::ReadResult read = recport::csv::ReadRows(text);
  ASSERT_FALSE(read.error) << read.error->message;
  ASSERT_EQ(read.contacts.size(), AwkwardContacts().size());
  for (std::size_t i = 0; i < read.contacts.size(); ++i) EXPECT_EQ(Values(read.contacts[i]), Values(AwkwardContacts()[i]));

  text.clear();
  recport::csv::AppendHeader(text);
  recport::csv::AppendRow(ContactWith({{Field::FirstName, "a,b"},
                                       {Field::LastName, "say \"x\""},
                                       {Field::Street, " lead"},
                                       {Field::City, "plain"},
                                       {Field::Memo2, "é"}}),
                          text);
  EXPECT_EQ(text,
            "First Name,Last Name,Street,City,State,Zip Code,Telephone,Extension,Company,Memo 1,Memo 2\r\n"
            "\"a,b\",\"say \"\"x\"\"\",\" lead\",plain,,,,,,,é\r\n");
}

}  // namespace

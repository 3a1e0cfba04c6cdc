// A record's edit written into the card it came from: only what the record holds changes,
// everything else stays line for line, and the card reads back as the edited record.
#include "recport/cardedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recport/vcard.h"

namespace {

using recport::Contact;
using recport::Field;

// Parses one card and fails the test on a read error; with no contact it returns an empty Contact
// so the comparisons that follow still run.
Contact Read(const std::string& card) {
  const recport::ReadResult read = recport::vcard::ReadCards(card);
  EXPECT_FALSE(read.error) << card;
  return read.contacts.empty() ? Contact{} : read.contacts.front();
}

// A 3.0 card with CR LF line ends, a grouped EMAIL with its label, two TELs, a seven-part ADR, a
// two-part ORG and a folded PHOTO. The record has no field for several of these, so they test what
// an edit must leave alone.
constexpr const char* PhoneCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-7\r\nN:Brown;Bob;Q;Dr.;Jr.\r\nFN:Dr. Bob Q Brown Jr.\r\n"
    "item1.EMAIL;TYPE=INTERNET:bob@example.com\r\nitem1.X-ABLabel:private\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
    "TEL;TYPE=WORK,PREF:+1 555 0199;ext=12\r\nADR;TYPE=HOME:PO Box 9;Unit 2;2 Elm St;Salem;OR;97301;USA\r\n"
    "ORG:Brown & Sons;Sales\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQN\r\n"
    " DAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/\r\nBDAY:1970-01-02\r\nEND:VCARD\r\n";

// A 4.0 card with LF line ends only, a TEL written as a tel: URI and an escaped newline in NOTE.
constexpr const char* Card40 =
    "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:4\nFN:Yolanda Young\nTEL;VALUE=uri;TYPE=voice:tel:+1-555-0110\n"
    "NOTE:first line\\nsecond line\nEND:VCARD\n";

// A description for SCOPED_TRACE, the source card, the edit to apply to the contact read from it,
// and the texts that must or must not appear in the result.
struct Case {
  std::string what;
  const char* card;
  std::function<void(Contact&)> change;
  std::vector<std::string> present;  // lines the edited card holds
  std::vector<std::string> absent;
};

TEST(RecportCardEdit, AnEditChangesOnlyWhatTheRecordHolds) {
  // Lines no field of the record touches, checked after every PhoneCard edit. The PHOTO entry
  // spans the fold, so the folded line break has to stay where it was.
  const std::vector<std::string> keptLines = {
      "UID:phone-7", "item1.EMAIL;TYPE=INTERNET:bob@example.com", "item1.X-ABLabel:private", "BDAY:1970-01-02",
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQN\r\n DAsLDBkSEw8"};
  // The semicolon of a memo is escaped in NOTE; emptying the extension removes ";ext=12" from the
  // preferred TEL; a changed city rewrites ADR with box and unit moved into the street; an empty
  // company removes ORG; on Card40 the number stays a tel: URI with ";ext=7", and a new ADR goes
  // just before END:VCARD.
  const std::vector<Case> cases = {
      {"a memo: NOTE added, the rest as it was", PhoneCard, [](Contact& c) { c[Field::Memo1] = "golf; Sundays"; },
       {"NOTE:golf\\; Sundays", "N:Brown;Bob;Q;Dr.;Jr.", "FN:Dr. Bob Q Brown Jr.", "TEL;TYPE=CELL:+1 555 0100",
        "ADR;TYPE=HOME:PO Box 9;Unit 2;2 Elm St;Salem;OR;97301;USA", "ORG:Brown & Sons;Sales"},
       {}},
      {"the telephone: the preferred TEL, its parameters kept", PhoneCard,
       [](Contact& c) { c[Field::Telephone] = "+1 555 0200"; c[Field::Extension] = ""; },
       {"TEL;TYPE=WORK,PREF:+1 555 0200", "TEL;TYPE=CELL:+1 555 0100"}, {"0199"}},
      {"the names: N keeps its other components, FN follows", PhoneCard, [](Contact& c) { c[Field::FirstName] = "Robert"; },
       {"N:Brown;Robert;Q;Dr.;Jr.", "FN:Robert Brown"}, {"Bob"}},
      {"the city: the street takes box and unit, the country stays", PhoneCard, [](Contact& c) { c[Field::City] = "Portland"; },
       {"ADR;TYPE=HOME:;;2 Elm St\\, Unit 2\\, PO Box 9;Portland;OR;97301;USA"}, {"Salem"}},
      {"the company emptied: ORG goes", PhoneCard, [](Contact& c) { c[Field::Company] = ""; }, {}, {"ORG:"}},
      {"a tel: URI stays a URI", Card40, [](Contact& c) { c[Field::Telephone] = "+1-555-0111"; c[Field::Extension] = "7"; },
       {"TEL;VALUE=uri;TYPE=voice:tel:+1-555-0111;ext=7", "NOTE:first line\\nsecond line"}, {}},
      {"an address where there was none: ADR added before END", Card40, [](Contact& c) { c[Field::City] = "Salem"; },
       {"ADR:;;;Salem;;;\r\nEND:VCARD"}, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const Contact before = Read(each.card);
    Contact after = before;
    each.change(after);
    // Edited gets the source text and both contacts, so it can compare before and after to find
    // the fields that changed.
    const std::string edited = recport::cardedit::Edited(each.card, before, after);
    for (const std::string& line : each.present) EXPECT_NE(edited.find(line), std::string::npos) << line << " in\n" << edited;
    for (const std::string& text : each.absent) EXPECT_EQ(edited.find(text), std::string::npos) << text << " in\n" << edited;
    // card is a pointer, so it is compared through std::string; the kept lines apply only to
    // PhoneCard.
    if (each.card == std::string(PhoneCard)) {
      for (const std::string& line : keptLines) EXPECT_NE(edited.find(line), std::string::npos) << line;
    }
    // Reading the edited card has to give exactly the edited values, which also shows when a
    // change was written into the wrong field.
    EXPECT_EQ(Read(edited).values, after.values) << "the card reads back as the edited record";
  }
}

TEST(RecportCardEdit, ANewCardCarriesItsUidAndReadsBack) {
  Contact contact;
  contact[Field::FirstName] = "Ann";
  contact[Field::LastName] = "Adams";
  contact[Field::Telephone] = "555-0101";
  const std::string card = recport::cardedit::NewCard(contact, "0f3c-uid");
  EXPECT_EQ(recport::cardedit::UidOf(card), "0f3c-uid");
  // "BEGIN:VCARD\r\n" and "VERSION:3.0\r\n" are 13 bytes each and "UID:0f3c-uid\r\n" is 14, so the
  // first 40 bytes are exactly these three lines in this order.
  EXPECT_EQ(card.substr(0, 40), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:0f3c-uid\r\n");
  EXPECT_EQ(Read(card).values, contact.values);
}

}  // namespace

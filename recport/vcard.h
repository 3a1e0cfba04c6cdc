// vCard 2.1, 3.0 and 4.0: cards read into contacts, contacts written as 3.0 cards.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "recport/contact.h"

namespace recport::vcard {

// Every card of a file (UTF-8, lines folded or not, CR LF, CR CR LF or LF). From each card:
// N (or FN where N is missing or empty), ORG, the preferred ADR (the first, when none is
// preferred), the preferred voice TEL (the first voice number: never FAX, PAGER, MODEM or
// TEXTPHONE), and the first NOTE, whose first line is the first memo. vCard 2.1 values in
// quoted-printable or in another CHARSET are decoded; everything else is skipped. A card
// without VERSION is read as 3.0, with a notice. Nested or unclosed cards, and text that is
// not UTF-8 in a property the record takes, are errors with their line.
ReadResult ReadCards(std::string_view bytes);

// The same, fed line by line (as textinput gives them): each contact goes out as its
// END:VCARD is read. `fileEncoding` is the one the user named, which textinput has already
// undone; quoted-printable values without CHARSET are in it. Feed and Finish throw
// InputFault at the first fault.
class CardStream {
 public:
  explicit CardStream(ReaderOutput output, std::string fileEncoding = "");
  ~CardStream();
  CardStream(const CardStream&) = delete;
  CardStream& operator=(const CardStream&) = delete;

  void Feed(int number, std::string_view text);
  void Finish();

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// One card, its lines folded at 75 bytes and ended by CR LF; the extension after the number
// as " ext. 12".
void AppendCard(const Contact& contact, std::string& out);

}  // namespace recport::vcard

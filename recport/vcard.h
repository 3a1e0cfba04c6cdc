// vCard 3.0 and 4.0: cards read into contacts, contacts written as 3.0 cards.
#pragma once

#include <string>
#include <string_view>

#include "recport/contact.h"

namespace recport::vcard {

// Every card of a file (UTF-8, lines folded or not, CR LF or LF). From each card: N (or FN
// where N is missing), ORG, the preferred ADR and TEL (the first, when none is preferred),
// and the first NOTE, whose first line is the first memo. Everything else is skipped.
// vCard 2.1, quoted-printable values, nested or unclosed cards are errors with their line.
ReadResult ReadCards(std::string_view bytes);

// One card, its lines folded at 75 bytes and ended by CR LF.
void AppendCard(const Contact& contact, std::string& out);

}  // namespace recport::vcard

// A server's card changed in place: a record's edit reaches only the properties the record
// holds, and everything else the card carries (e-mail, photos, further telephones, its
// UID) stays as it was, line for line.
#pragma once

#include <string>
#include <string_view>

#include "recport/contact.h"

namespace recport::cardedit {

// A new vCard 3.0 card of the contact, with the UID given.
std::string NewCard(const Contact& contact, const std::string& uid);

// The card with the fields that differ between `before` and `after` written into it: N and
// FN for the names, the chosen TEL (as the reader chose it) for telephone and extension,
// the chosen ADR, ORG and NOTE. A property whose fields became empty is removed; a missing
// one is added.
std::string Edited(std::string_view card, const Contact& before, const Contact& after);

// The card's UID, or "".
std::string UidOf(std::string_view card);

}  // namespace recport::cardedit

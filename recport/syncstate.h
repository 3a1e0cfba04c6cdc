// What the last sync left beside the phone book: the address book's URL, the server's
// token for what changed since, and for each card its href, ETag, UID and the record as
// it was then. It is replaced whole, by a rename, never rewritten in place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recport/contact.h"

namespace recport::syncstate {

inline constexpr std::string_view FileName = "VELDSYNC.TXT";
inline constexpr std::string_view ScratchName = "SYNC.$$$";

// A record's fields as stored, without the blanks after them.
using Values = std::array<std::string, FieldCount>;
Values ValuesOf(const phonefile::PhoneRecord& record);

struct Entry {
  std::string href;  // the card's path on the server
  std::string etag;
  std::string uid;
  std::optional<Values> record;  // none: the card could not be read as a record

  bool operator==(const Entry&) const = default;
};

struct State {
  std::string url;       // of the address book
  std::string givenUrl;  // as the user gave it: of the address book, the server or the principal
  std::string caFile;    // trusted besides the system's authorities; empty: none
  std::string syncToken;
  std::string ctag;  // of servers without sync tokens
  std::vector<Entry> entries;

  bool operator==(const State&) const = default;
};

// The state in the current directory; nullopt when there is none yet, or when the file is
// damaged: then `damage` says how.
std::optional<State> Read(std::string& damage);

// Writes the state beside the old one, durable, and renames it into place; false when it is
// in place but its folder could not be synced.
[[nodiscard]] bool Write(const State& state);

}  // namespace recport::syncstate

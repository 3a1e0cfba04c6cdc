// The address book on the server as a sync sees it: what changed since a sync token (or,
// without tokens, the members' ETags), the cards fetched in batches, and cards written
// and deleted only when they are still the version the sync saw.
#pragma once

#include <string>
#include <vector>

#include "recport/carddav_http.h"
#include "recport/webdav.h"

namespace recport::carddav {

// A card on the server: its href (a whole URL), ETag and text.
struct Card {
  std::string href;
  std::string etag;
  std::string text;
};

struct Member {
  std::string href;
  std::string etag;
};

// What the server reports: with `full`, every member; else the members changed since the
// token and those removed.
struct Changes {
  bool full = false;
  std::vector<Member> present;
  std::vector<std::string> removed;
  std::string syncToken;
  std::string ctag;
};

// Of a write or delete: done, or refused because the card changed meanwhile (412).
struct Written {
  bool changedMeanwhile = false;
  std::string etag;  // of the card written, when the server tells it
};

inline constexpr std::size_t MultigetBatch = 200;  // cards asked for in one report

class AddressBook {
 public:
  AddressBook(http::Client& client, std::string url) : client_(client), url_(std::move(url)) {}

  // From the sync token, or the ctag where the server keeps no tokens; with neither, or a
  // token the server no longer knows, every member. A ctag unchanged means no change.
  Changes ChangesSince(const std::string& syncToken, const std::string& ctag);
  // The cards at the hrefs, in batches.
  std::vector<Card> Fetch(const std::vector<std::string>& hrefs);
  // Creates the card at a new href (If-None-Match: *) or replaces the version `etag` of it
  // (If-Match).
  Written Put(const std::string& href, const std::string& text, const std::string& etag, bool create);
  Written Delete(const std::string& href, const std::string& etag);
  // The href for a new card of this UID.
  std::string NewHref(const std::string& uid) const;

 private:
  Changes FromSyncReport(const std::string& token);
  Changes ChangesIn(const webdav::Multistatus& report, bool full) const;
  Changes Listing(const std::string& ctag);
  std::string Href(const std::string& href) const;

  http::Client& client_;
  std::string url_;
};

// The address book that the URL names, or finds from a server's or principal's URL
// (.well-known/carddav, current-user-principal, addressbook-home-set). Throws
// http::Failure when there is none, or several (naming them).
std::string FindAddressBook(http::Client& client, const std::string& url);

}  // namespace recport::carddav

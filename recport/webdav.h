// WebDAV and CardDAV in XML: the bodies of the requests a sync sends, and the multistatus
// answers read back through libxml2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recport::webdav {

// One <response> of a multistatus: its href, its status (the response's own, else 200 when
// its properties came back), and the properties asked for that the server gave.
struct Resource {
  std::string href;
  int status = 0;
  std::string etag;
  std::string ctag;
  std::string syncToken;
  std::string addressData;
  std::string displayName;
  std::string principal;  // current-user-principal
  std::string homeSet;    // addressbook-home-set
  bool isAddressBook = false;
};

struct Multistatus {
  std::vector<Resource> resources;
  std::string syncToken;  // of a sync-collection report
};

// nullopt when the bytes are no multistatus document.
std::optional<Multistatus> ReadMultistatus(std::string_view xml);

// True for a 403 or 409 error body that says the sync token is no longer valid.
bool IsInvalidSyncToken(std::string_view xml);

// PROPFIND of what tells an address book, its home and its principal apart.
std::string PropfindCollection();
// PROPFIND of the members' ETags.
std::string PropfindEtags();
// REPORT sync-collection from `token` (empty: everything).
std::string SyncCollection(const std::string& token);
// REPORT addressbook-multiget of the cards at the hrefs (paths on the server).
std::string Multiget(const std::vector<std::string>& hrefs);

}  // namespace recport::webdav

/*
 * Talks to one CardDAV collection at url_ through the shared http::Client. Each query goes through
 * Ask, which sends an XML body with a Depth header and parses only a 207 multistatus. ChangesSince
 * chooses between a sync-collection report, a ctag check with an ETag listing, and a first probe
 * that shows which of these the server supports. Returned hrefs are resolved by Href, and empty
 * results and the collection's own entry are skipped. Put and Delete are conditional, and a 412
 * becomes changedMeanwhile instead of an error.
 */
#include "recport/carddav.h"

#include <algorithm>
#include <optional>

#include "recport/webdav.h"

namespace recport::carddav {
namespace {

constexpr const char* XmlType = "Content-Type: application/xml; charset=utf-8";

// Status and body are handed back for any answer, so callers can name the code or read an error
// body.
std::optional<webdav::Multistatus> Ask(http::Client& client, const std::string& method, const std::string& url,
                                       const std::string& depth, const std::string& body, long* status = nullptr,
                                       std::string* answer = nullptr) {
  const http::Response response = client.Send({method, url, {XmlType, "Depth: " + depth}, body, false});
  if (status != nullptr) *status = response.status;
  if (answer != nullptr) *answer = response.body;
  if (response.status != 207) return std::nullopt;
  return webdav::ReadMultistatus(response.body);
}

[[noreturn]] void Refused(const std::string& what, const std::string& url, long status) {
  throw http::Failure("the server answered " + std::to_string(status) + " to " + what + " of " + url);
}

bool SameCollection(const std::string& a, const std::string& b) {
  const auto bare = [](std::string url) {
    if (url.ends_with('/')) url.pop_back();
    return url;
  };
  return bare(a) == bare(b);
}

}  // namespace

std::string AddressBook::Href(const std::string& href) const { return http::Resolve(url_, href); }

std::string AddressBook::NewHref(const std::string& uid) const {
  return http::Resolve(url_.ends_with('/') ? url_ : url_ + "/", uid + ".vcf");
}

Changes AddressBook::FromSyncReport(const std::string& token) {
  long status = 0;
  std::string answer;
  const auto report = Ask(client_, "REPORT", url_, "0", webdav::SyncCollection(token), &status, &answer);
  // A token the server rejects as invalid is dropped, and the report is asked again with an empty
  // token, which lists every member; the empty token cannot recurse.
  if ((status == 403 || status == 409) && !token.empty() && webdav::IsInvalidSyncToken(answer)) {
    return FromSyncReport("");
  }
  if (!report) Refused("the sync report", url_, status);
  return ChangesIn(*report, token.empty());
}

Changes AddressBook::ChangesIn(const webdav::Multistatus& report, bool full) const {
  Changes changes;
  changes.full = full;
  changes.syncToken = report.syncToken;
  for (const webdav::Resource& resource : report.resources) {
    const std::string href = Href(resource.href);
    if (href.empty() || SameCollection(href, url_)) continue;
    // Status 404 marks a member removed since the token, and 200 one added or changed; other
    // statuses are skipped.
    if (resource.status == 404) {
      changes.removed.push_back(href);
    } else if (resource.status == 200) {
      changes.present.push_back({href, resource.etag});
    }
  }
  return changes;
}

// Every member with its ETag, and the collection's ctag with them.
Changes AddressBook::Listing(const std::string& ctag) {
  long status = 0;
  const auto collection = Ask(client_, "PROPFIND", url_, "0", webdav::PropfindCollection(), &status);
  if (!collection) Refused("PROPFIND", url_, status);
  Changes changes;
  for (const webdav::Resource& resource : collection->resources) changes.ctag = resource.ctag;
  // With an unchanged ctag, full stays false and there are no members, which means nothing
  // changed.
  if (!ctag.empty() && changes.ctag == ctag) return changes;
  changes.full = true;
  const auto members = Ask(client_, "PROPFIND", url_, "1", webdav::PropfindEtags(), &status);
  if (!members) Refused("PROPFIND", url_, status);
  for (const webdav::Resource& resource : members->resources) {
    const std::string href = Href(resource.href);
    if (href.empty() || SameCollection(href, url_) || resource.status != 200) continue;
    changes.present.push_back({href, resource.etag});
  }
  return changes;
}

// A server without sync reports answers the first one with an error, and is asked by ctag
// from then on.
Changes AddressBook::ChangesSince(const std::string& syncToken, const std::string& ctag) {
  if (!syncToken.empty()) return FromSyncReport(syncToken);
  if (!ctag.empty()) return Listing(ctag);
  // With neither token nor ctag, an empty-token report is tried; a failed answer, or one without a
  // sync token, leads to Listing, which also returns the ctag.
  long status = 0;
  const auto report = Ask(client_, "REPORT", url_, "0", webdav::SyncCollection(""), &status);
  if (report && !report->syncToken.empty()) return ChangesIn(*report, true);
  return Listing("");
}

std::vector<Card> AddressBook::Fetch(const std::vector<std::string>& hrefs) {
  std::vector<Card> cards;
  // For example, 450 hrefs go out as reports of 200, 200 and 50.
  for (std::size_t first = 0; first < hrefs.size(); first += MultigetBatch) {
    std::vector<std::string> paths;
    for (std::size_t k = first; k < std::min(hrefs.size(), first + MultigetBatch); ++k) paths.push_back(http::PathOf(hrefs[k]));
    long status = 0;
    const auto answer = Ask(client_, "REPORT", url_, "1", webdav::Multiget(paths), &status);
    if (!answer) Refused("addressbook-multiget", url_, status);
    for (const webdav::Resource& resource : answer->resources) {
      const std::string href = Href(resource.href);
      // Entries without card data are dropped, so fewer cards than hrefs can come back.
      if (href.empty() || resource.status != 200 || resource.addressData.empty()) continue;
      cards.push_back({href, resource.etag, resource.addressData});
    }
  }
  return cards;
}

Written AddressBook::Put(const std::string& href, const std::string& text, const std::string& etag, bool create) {
  // With create, nothing may exist at href yet; otherwise the server must still hold version etag.
  const std::string condition = create ? "If-None-Match: *" : "If-Match: " + etag;
  const http::Response response =
      client_.Send({"PUT", href, {"Content-Type: text/vcard; charset=utf-8", condition}, text, false});
  // A failed precondition means the card changed or appeared meanwhile; the caller decides what
  // follows.
  if (response.status == 412) return {true, ""};
  if (response.status < 200 || response.status > 299) Refused("storing a card", href, response.status);
  return {false, response.etag};
}

Written AddressBook::Delete(const std::string& href, const std::string& etag) {
  std::vector<std::string> headers;
  if (!etag.empty()) headers.push_back("If-Match: " + etag);
  const http::Response response = client_.Send({"DELETE", href, headers, "", false});
  if (response.status == 412) return {true, ""};
  // Status 404 counts as done, because the card is already gone.
  if (response.status != 404 && (response.status < 200 || response.status > 299)) {
    Refused("deleting a card", href, response.status);
  }
  return {false, ""};
}

}  // namespace recport::carddav

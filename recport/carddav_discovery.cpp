// Finding the address book from the URL of a server or of the user's principal, as RFC
// 6764 and RFC 6352 describe it.
#include <optional>

#include "recport/carddav.h"
#include "recport/webdav.h"

namespace recport::carddav {
namespace {

// Caps the walk in FindAddressBook at four PROPFINDs, so principals that point around in a circle
// end in the failure message.
constexpr int MostSteps = 4;  // server, principal, home: more is a loop

struct Answer {
  std::string url;  // after any redirect
  std::optional<webdav::Resource> self;
  std::vector<webdav::Resource> members;
};

// Redirects are followed here, so answer.url is where the resource really lies and hrefs resolve
// against it; a non-207 or unreadable answer comes back with no self and no members.
Answer Propfind(http::Client& client, const std::string& url, const std::string& depth) {
  const http::Response response =
      client.Send({"PROPFIND", url, {"Content-Type: application/xml; charset=utf-8", "Depth: " + depth},
                   webdav::PropfindCollection(), true});
  Answer answer{response.url, std::nullopt, {}};
  if (response.status != 207) return answer;
  const std::optional<webdav::Multistatus> status = webdav::ReadMultistatus(response.body);
  if (!status) return answer;
  for (const webdav::Resource& resource : status->resources) {
    const std::string href = http::Resolve(answer.url, resource.href);
    if (href.empty()) continue;
    // The first resource at the asked path is the collection itself; any others count only when
    // they are address books.
    if (http::PathOf(href) == http::PathOf(answer.url) && !answer.self) {
      answer.self = resource;
    } else if (resource.isAddressBook) {
      webdav::Resource member = resource;
      member.href = href;
      answer.members.push_back(member);
    }
  }
  return answer;
}

// Only a server's own URL leads to its well-known address book service.
bool IsServerRoot(const std::string& url) {
  const std::string path = http::PathOf(url);
  return path.empty() || path == "/";
}

std::string WellKnown(const std::string& url) { return http::Resolve(url, "/.well-known/carddav"); }

// The one address book in the home, or a message naming them all.
std::string OneIn(http::Client& client, const std::string& home) {
  const Answer answer = Propfind(client, home, "1");
  // Exactly one address book is the only outcome that does not throw.
  if (answer.members.size() == 1) return answer.members.front().href;
  if (answer.members.empty()) throw http::Failure("there is no address book at " + home);
  std::string names;
  for (const webdav::Resource& book : answer.members) {
    names += (names.empty() ? "" : ", ") + (book.displayName.empty() ? std::string() : "\"" + book.displayName + "\" ") +
             book.href;
  }
  throw http::Failure("there are several address books; name one with --url: " + names);
}

}  // namespace

std::string FindAddressBook(http::Client& client, const std::string& url) {
  std::string next = url;
  bool triedWellKnown = false;
  for (int step = 0; step < MostSteps; ++step) {
    const Answer answer = Propfind(client, next, "0");
    // An address book at the URL ends the walk at once; a home set leads straight to OneIn, which
    // returns a URL or throws.
    if (answer.self && answer.self->isAddressBook) return answer.url;
    if (answer.self && !answer.self->homeSet.empty()) {
      const std::string home = http::Resolve(answer.url, answer.self->homeSet);
      if (!home.empty()) return OneIn(client, home);
    }
    const std::string principal = answer.self ? http::Resolve(answer.url, answer.self->principal) : "";
    // The principal is followed only when its path differs, so the same URL is never asked twice
    // in a row.
    if (!principal.empty() && http::PathOf(principal) != http::PathOf(answer.url)) {
      next = principal;
    } else if (!triedWellKnown && !answer.self && IsServerRoot(url)) {
      triedWellKnown = true;
      next = WellKnown(url);
    } else {
      break;
    }
  }
  throw http::Failure(url + " is no address book, and none was found from it");
}

}  // namespace recport::carddav

/*
 * Builds the XML bodies of PROPFIND and REPORT requests and reads multistatus and error answers
 * with libxml2. Every parsed document goes through Parse and is freed when its Document handle
 * leaves scope. Elements are matched by namespace URI and local name, so any prefix a server picks
 * works. ResourceOf turns each response into a Resource, taking properties only from propstats
 * whose status is 200.
 */
#include "recport/webdav.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace recport::webdav {
namespace {

// Namespace URIs compared against node->ns->href; prefixes in answers play no part.
constexpr const char* Dav = "DAV:";
constexpr const char* CardDav = "urn:ietf:params:xml:ns:carddav";
constexpr const char* CalendarServer = "http://calendarserver.org/ns/";

// Lets unique_ptr free a parsed tree with xmlFreeDoc, so every return path releases it.
struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// No network, no entities from outside, no messages on standard error.
Document Parse(std::string_view xml) {
  // xmlReadMemory takes its length as an int, so larger input is refused rather than truncated.
  if (xml.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  constexpr int Options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  return Document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr, Options));
}

// Text, comment and unqualified nodes never match, and a null node gives false, so results of
// Child can be passed straight in.
bool Is(const xmlNode* node, const char* space, const char* name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), space) == 0 &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Looks only at direct children and returns the first match; node must not be null.
const xmlNode* Child(const xmlNode* node, const char* space, const char* name) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (Is(child, space, name)) return child;
  }
  return nullptr;
}

// xmlNodeGetContent gives the text of the node and all its descendants joined; a null node gives
// an empty string.
std::string Text(const xmlNode* node) {
  if (node == nullptr) return "";
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

// The href inside a property such as current-user-principal.
std::string HrefIn(const xmlNode* property) {
  return property == nullptr ? "" : Text(Child(property, Dav, "href"));
}

// "HTTP/1.1 404 Not Found" gives 404; anything unreadable 0.
int StatusCode(const std::string& line) {
  // from_chars stops at the first non-digit and leaves code at 0 when no digits follow the first
  // blank, so "HTTP/1.1 207 Multi-Status" gives 207 and "bad" gives 0.
  const std::size_t blank = line.find(' ');
  int code = 0;
  if (blank != std::string::npos) std::from_chars(line.data() + blank + 1, line.data() + line.size(), code);
  return code;
}

std::string Trimmed(std::string text) {
  // Text made only of blanks and line ends gives an empty string.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void TakeProperties(const xmlNode* prop, Resource& resource) {
  // A property that appears twice leaves its last value. address-data is not trimmed, so the card
  // text stays byte for byte.
  for (const xmlNode* property = prop->children; property != nullptr; property = property->next) {
    if (Is(property, Dav, "getetag")) resource.etag = Trimmed(Text(property));
    if (Is(property, CalendarServer, "getctag")) resource.ctag = Trimmed(Text(property));
    if (Is(property, Dav, "sync-token")) resource.syncToken = Trimmed(Text(property));
    if (Is(property, Dav, "displayname")) resource.displayName = Trimmed(Text(property));
    if (Is(property, CardDav, "address-data")) resource.addressData = Text(property);
    if (Is(property, Dav, "current-user-principal")) resource.principal = Trimmed(HrefIn(property));
    if (Is(property, CardDav, "addressbook-home-set")) resource.homeSet = Trimmed(HrefIn(property));
    if (Is(property, Dav, "resourcetype")) resource.isAddressBook = Child(property, CardDav, "addressbook") != nullptr;
  }
}

Resource ResourceOf(const xmlNode* response) {
  Resource resource;
  resource.href = Trimmed(Text(Child(response, Dav, "href")));
  resource.status = StatusCode(Trimmed(Text(Child(response, Dav, "status"))));
  for (const xmlNode* propstat = response->children; propstat != nullptr; propstat = propstat->next) {
    if (!Is(propstat, Dav, "propstat")) continue;
    const xmlNode* prop = Child(propstat, Dav, "prop");
    // Propstats with any other status, such as 404 for properties the server lacks, are skipped so
    // their empty elements overwrite nothing.
    if (prop == nullptr || StatusCode(Trimmed(Text(Child(propstat, Dav, "status")))) != 200) continue;
    TakeProperties(prop, resource);
    // A response with no status of its own counts as 200 once one of its propstats was taken; an
    // explicit status such as 404 is kept.
    if (resource.status == 0) resource.status = 200;
  }
  return resource;
}

// Hrefs travel as text inside XML.
std::string Escaped(const std::string& text) {
  // xmlEncodeSpecialChars turns characters special in XML, such as & and <, into references so an
  // href cannot break the body.
  xmlChar* encoded = xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(text.c_str()));
  std::string escaped = encoded != nullptr ? reinterpret_cast<const char*>(encoded) : "";
  xmlFree(encoded);
  return escaped;
}

constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

}  // namespace

// Gives nullopt when the bytes do not parse or the root is not DAV:multistatus. Responses keep
// their document order, and the top-level sync-token is read only from the root's direct children.
std::optional<Multistatus> ReadMultistatus(std::string_view xml) {
  const Document document = Parse(xml);
  if (!document) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (!Is(root, Dav, "multistatus")) return std::nullopt;
  Multistatus answer;
  answer.syncToken = Trimmed(Text(Child(root, Dav, "sync-token")));
  for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (Is(node, Dav, "response")) answer.resources.push_back(ResourceOf(node));
  }
  return answer;
}

bool IsInvalidSyncToken(std::string_view xml) {
  const Document document = Parse(xml);
  if (!document) return false;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  // True only when the root is DAV:error with a DAV:valid-sync-token child; unparseable bytes give
  // false.
  return Is(root, Dav, "error") && Child(root, Dav, "valid-sync-token") != nullptr;
}

std::string PropfindCollection() {
  return std::string(Declaration) +
         "<d:propfind xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\" "
         "xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
         "<d:resourcetype/><d:displayname/><d:current-user-principal/><card:addressbook-home-set/>"
         "<d:sync-token/><cs:getctag/></d:prop></d:propfind>";
}

std::string PropfindEtags() {
  return std::string(Declaration) + "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop></d:propfind>";
}

std::string SyncCollection(const std::string& token) {
  // An empty token gives an empty sync-token element. A sync level of 1 asks for the collection's
  // direct members only.
  return std::string(Declaration) + "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" + Escaped(token) +
         "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>";
}

std::string Multiget(const std::vector<std::string>& hrefs) {
  std::string body = std::string(Declaration) +
                     "<card:addressbook-multiget xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\">"
                     "<d:prop><d:getetag/><card:address-data/></d:prop>";
  // One href element per path, each escaped; an empty list gives a request naming no cards.
  for (const std::string& href : hrefs) body += "<d:href>" + Escaped(href) + "</d:href>";
  return body + "</card:addressbook-multiget>";
}

}  // namespace recport::webdav

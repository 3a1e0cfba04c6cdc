/*
 * Wraps one libcurl easy handle for the CardDAV code. Client::Send sets up each request anew with
 * a netrc Basic login, peer and host verification, timeouts and a size cap, and returns the
 * status, body, ETag and final URL with any login stripped. Resolve turns an href that leads to
 * another scheme, host or port into an empty string, which callers skip. A 401 becomes a Failure
 * naming the netrc file, and transport errors become Failures worded by cause. A function given to
 * WatchRequests sees each request before it is sent and may answer it instead.
 */
#include "recport/carddav_http.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

namespace recport::http {
namespace {

// 256u << 20 is 268435456 bytes; Collect refuses any chunk that would take the body past it.
constexpr std::size_t LargestAnswer = 256u << 20;  // a server cannot fill the memory
constexpr long ConnectSeconds = 15;
// With a low-speed limit of 1, a transfer slower than one byte per second for 60 seconds is
// aborted as timed out.
constexpr long StalledSeconds = 60;  // no byte for this long: the connection is given up

// File-wide hook set by WatchRequests; while it is empty, every request goes to the network.
RequestWatch watch;

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// Null for text curl cannot parse, so callers test it before use.
Url Parsed(const std::string& text) {
  Url url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

std::string Part(const Url& url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url.get(), which, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return "";
  std::string part = text;
  curl_free(text);
  return part;
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host.starts_with("127.") || host == "[::1]";
}

// The URL without any login: curl puts the one from netrc into the URL it reports.
std::string WithoutLogin(const std::string& text) {
  const Url url = Parsed(text);
  if (!url) return "";
  curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
  return Part(url, CURLUPART_URL);
}

std::string HostOf(const std::string& text) {
  const Url url = Parsed(text);
  return url ? Part(url, CURLUPART_HOST) : text;
}

std::size_t Collect(char* bytes, std::size_t size, std::size_t count, void* target) {
  auto& body = *static_cast<std::string*>(target);
  if (body.size() + size * count > LargestAnswer) return 0;  // curl then fails the transfer
  body.append(bytes, size * count);
  return size * count;
}

std::string Header(CURL* curl, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return "";
  // Request -1 takes the headers of the last response, after any redirects.
  return header->value;
}

[[noreturn]] void FailTransfer(CURLcode code, const std::string& url, const char* detail) {
  const std::string host = HostOf(url);
  // curl's own error buffer is preferred when it was filled; the generic text for the code is the
  // fallback.
  const std::string why = detail[0] != '\0' ? detail : curl_easy_strerror(code);
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: throw Failure("cannot reach the server " + host + ": " + why);
    case CURLE_PEER_FAILED_VERIFICATION:
      throw Failure("the certificate of " + host + " is not trusted (" + why +
                    "); name the authority that signed it with --ca-file");
    case CURLE_SSL_CACERT_BADFILE: throw Failure("cannot use the CA file: " + why);
    default: throw Failure("the connection to " + host + " failed: " + why);
  }
}

void SetRequest(CURL* curl, const Request& request, curl_slist* headers, std::string& body, char* error) {
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // A PUT always gets a body, even an empty one. curl keeps a pointer, not a copy, so request.body
  // must outlive the transfer, as it does within Send.
  if (!request.body.empty() || request.method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // A redirect from https never leads to plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.url.starts_with("https:") ? "https" : "http,https");
}

}  // namespace

std::string UrlProblem(const std::string& text) {
  const Url url = Parsed(text);
  if (!url) return "\"" + text + "\" is no URL";
  const std::string scheme = Part(url, CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return "only https:// URLs are used (" + text + ")";
  if (!Part(url, CURLUPART_USER).empty() || !Part(url, CURLUPART_PASSWORD).empty()) {
    return "the URL holds a login: put it in the netrc file instead";
  }
  if (scheme == "http" && !IsLoopback(Part(url, CURLUPART_HOST))) {
    return "http:// sends the password unprotected; it is used only for this machine (use https://)";
  }
  return "";
}

std::string Resolve(const std::string& base, const std::string& href) {
  const Url url = Parsed(base);
  // Setting the href on the parsed base resolves a relative reference; an absolute href replaces
  // the base, and the origin check below then catches that.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, href.c_str(), 0) != CURLUE_OK) return "";
  const Url origin = Parsed(base);
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    if (Part(url, part) != Part(origin, part)) return "";
  }
  return Part(url, CURLUPART_URL);
}

std::string PathOf(const std::string& text) {
  const Url url = Parsed(text);
  return url ? Part(url, CURLUPART_PATH) : "";
}

Client::Client(const std::filesystem::path& netrc, const std::string& caFile)
    : curl_(curl_easy_init()), netrc_(netrc.string()), caFile_(caFile) {
  if (curl_ == nullptr) throw Failure("cannot start libcurl");
}

Client::~Client() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

// The handle is reset for each request but keeps its connection, so a sync costs one.
Response Client::Send(const Request& request) {
  CURL* curl = static_cast<CURL*>(curl_);
  // The reset clears every option from the previous request but keeps open connections, hence
  // every option is set again below.
  curl_easy_reset(curl);
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
  // The list must live until the transfer ends; the unique_ptr frees it on every path, including a
  // throw from FailTransfer.
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
  Response response;
  char error[CURL_ERROR_SIZE] = "";
  SetRequest(curl, request, headers, response.body, error);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // The login comes only from the netrc file, which matches UrlProblem refusing logins in URLs.
  curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_REQUIRED));
  curl_easy_setopt(curl, CURLOPT_NETRC_FILE, netrc_.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StalledSeconds);
  // An answer from the watch skips the network but still passes through Checked, so its 401 fails
  // the same way.
  if (watch) {
    if (std::optional<Response> answer = watch(request)) return Checked(std::move(*answer), request);
  }
  if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) FailTransfer(code, request.url, error);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  char* effective = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
  // The URL after redirects, with the login removed so that it stays out of messages.
  response.url = WithoutLogin(effective != nullptr ? effective : request.url);
  response.etag = Header(curl, "ETag");
  return Checked(std::move(response), request);
}

Response Client::Checked(Response response, const Request& request) const {
  // Only 401 becomes an error here; every other status goes back to the caller to judge.
  if (response.status == 401) {
    throw Failure("the server " + HostOf(request.url) + " refused the login: check the entry for " +
                  HostOf(request.url) + " in " + netrc_);
  }
  return response;
}

void WatchRequests(RequestWatch watching) { watch = std::move(watching); }

}  // namespace recport::http

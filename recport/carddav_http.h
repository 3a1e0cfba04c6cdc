// HTTP for the address-book sync, through libcurl: one connection kept for a whole sync,
// the login read from the netrc file by curl itself, certificates always checked.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace recport::http {

// A fault that ends the sync, with its one-line message: the server cannot be reached,
// refused the login, its certificate is not trusted...
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Request {
  std::string method;
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  bool followRedirects = false;  // only while looking for the address book
};

struct Response {
  long status = 0;
  std::string url;  // where the answer came from, after any redirect
  std::string etag;
  std::string body;
};

// Empty when the URL may be used; else why not: http:// only to this machine, no login in
// it, nothing but http and https.
std::string UrlProblem(const std::string& url);

// The href of a server's answer as a whole URL on the same server as `base`; empty when it
// leads to another server.
std::string Resolve(const std::string& base, const std::string& href);

// The path of a whole URL, as a WebDAV href names a member of the same server.
std::string PathOf(const std::string& url);

class Client {
 public:
  // `netrc`: the file of logins; `caFile`: a certificate authority trusted besides the
  // system's, or empty.
  Client(const std::filesystem::path& netrc, const std::string& caFile);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The answer, whatever its status, except 401 and a connection that failed: those throw.
  Response Send(const Request& request);

 private:
  Response Checked(Response response, const Request& request) const;

  void* curl_;
  std::string netrc_;
  std::string caFile_;
};

// The one seam of the tests, the fuzzer and the benchmarks; the program sets none. It sees
// each request just before it is sent, and may answer it as a server would, or throw Failure
// as a dropped connection would; no answer lets the request go to the server.
using RequestWatch = std::function<std::optional<Response>(const Request&)>;
void WatchRequests(RequestWatch watch);

}  // namespace recport::http

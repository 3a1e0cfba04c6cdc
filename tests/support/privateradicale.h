// A CardDAV server of the test's own: Debian's radicale on a free loopback port, with one
// user whose password is in a throwaway htpasswd file, its storage in a temporary
// directory, over https when a certificate and key are given. It ends with the object,
// or with the test process however that ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace support {

class PrivateRadicale {
 public:
  static constexpr const char* User = "ann";
  static constexpr const char* Password = "s3cret-for-tests";

  struct Tls {
    std::filesystem::path certificate, key;
  };

  // Starts the server and waits until it answers; Running() tells whether it does.
  explicit PrivateRadicale(const std::filesystem::path& directory, const Tls* tls = nullptr);
  ~PrivateRadicale();
  PrivateRadicale(const PrivateRadicale&) = delete;
  PrivateRadicale& operator=(const PrivateRadicale&) = delete;

  bool Running() const { return pid_ > 0; }
  // "http://127.0.0.1:PORT" (or https://localhost:PORT)
  const std::string& Origin() const { return origin_; }
  int Port() const { return port_; }

  // A request as another client sends it, with the user's login; the status (0 when the
  // server cannot be reached) and the answer's body.
  struct Answer {
    long status = 0;
    std::string etag;
    std::string body;
  };
  Answer Send(const std::string& method, const std::string& path, const std::string& body = "",
              const std::vector<std::string>& headers = {}) const;
  // Creates an address book at the path (as "/ann/book/").
  bool MakeAddressBook(const std::string& path, const std::string& name) const;
  // Where the server keeps the address book at `path` (as "/ann/book/"): a benchmark may
  // fill it with cards faster than one upload each.
  std::filesystem::path StoreOf(const std::string& path) const;
  // Ends the server: from now on it cannot be reached.
  void Stop();

 private:
  std::filesystem::path directory_;
  std::string origin_;
  std::string caFile_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A netrc file with the server's login, readable by its owner only.
void WriteNetrc(const std::filesystem::path& file, const std::string& password = PrivateRadicale::Password);

// A self-signed certificate for localhost and its key, made with openssl in the directory:
// the server's certificate and the authority a client must be told to trust.
bool MakeSelfSignedCertificate(const std::filesystem::path& directory, PrivateRadicale::Tls& made);

}  // namespace support

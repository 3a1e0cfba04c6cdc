/*
 * Starts radicale in a forked child on a free loopback port, with its users file made by htpasswd
 * and its configuration written into the given directory. Its store goes into memory when /dev/shm
 * exists. Send makes one HTTP request through libcurl as the fixed user, trusting the given
 * certificate when TLS is on. The constructor polls Send until the server answers and otherwise
 * stops it. Stop kills and reaps the server, then deletes its store. WriteNetrc and
 * MakeSelfSignedCertificate prepare the credentials and certificate that tests and the TLS setup
 * use.
 */
#include "tests/support/privateradicale.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace support {
namespace {

using namespace std::chrono_literals;

constexpr auto Patience = 20s;
constexpr auto PollInterval = 50ms;

// A port nobody listens on now; radicale takes it a moment later.
int FreePort() {
  // Binding to port 0 lets the kernel choose a free port, and getsockname reads which one it
  // chose.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    // The port stays 0 when bind or getsockname fails.
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// Runs a program with its output in `log`; its exit status, or -1.
int RunQuietly(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The log is opened in the child, so the parent's descriptors are untouched; both output
    // streams append to it.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH; when the program is not found the child exits with 127, which is what
    // RunQuietly returns.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A program ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A throwaway store in memory where there is one: radicale makes every write durable, which
// a test does not need.
std::filesystem::path StorageIn(const std::filesystem::path& directory) {
  const std::filesystem::path memory = "/dev/shm";
  if (!std::filesystem::is_directory(memory)) return directory / "collections";
  // The process id and the directory's last name keep stores apart. For example, pid 4242 and
  // directory /tmp/x/rad give /dev/shm/radicale-4242-rad.
  return memory / ("radicale-" + std::to_string(getpid()) + "-" + directory.filename().string());
}

void WriteConfiguration(const std::filesystem::path& directory, int port, const PrivateRadicale::Tls* tls) {
  std::ofstream config(directory / "config");
  config << "[server]\nhosts = 127.0.0.1:" << port << "\n";
  if (tls != nullptr) {
    // With TLS, radicale serves HTTPS using the given certificate and key.
    config << "ssl = True\ncertificate = " << tls->certificate.string() << "\nkey = " << tls->key.string() << "\n";
  }
  // The passwords are plain and delay 0 means a failed login does not wait; owner_only limits each
  // user to their own collections.
  config << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (directory / "users").string()
         << "\nhtpasswd_encryption = plain\ndelay = 0\n"
         << "[rights]\ntype = owner_only\n"
         << "[storage]\nfilesystem_folder = " << StorageIn(directory).string() << "\n"
         << "[web]\ntype = none\n"
         << "[logging]\nlevel = warning\n";
}

std::size_t Collect(char* bytes, std::size_t size, std::size_t count, void* target) {
  // curl counts any return other than the bytes given as an error, so the full count is returned.
  static_cast<std::string*>(target)->append(bytes, size * count);
  return size * count;
}

}  // namespace

PrivateRadicale::PrivateRadicale(const std::filesystem::path& directory, const Tls* tls) : directory_(directory) {
  std::filesystem::create_directories(directory_);
  port_ = FreePort();
  // The certificate names localhost, so the TLS origin uses that name, while plain HTTP uses the
  // address.
  origin_ = (tls != nullptr ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_);
  if (tls != nullptr) caFile_ = tls->certificate.string();
  WriteConfiguration(directory_, port_, tls);
  // -c creates the file, -b takes the password from the command line and -p stores it plain. When
  // this fails, the server is never started and pid_ stays as it was.
  if (RunQuietly({"htpasswd", "-cbp", (directory_ / "users").string(), User, Password}, directory_ / "htpasswd.log") != 0) return;
  const std::string config = (directory_ / "config").string();
  const std::string log = (directory_ / "radicale.log").string();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    dup2(out, 2);
    execlp("radicale", "radicale", "--config", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Any HTTP status, even 401, shows that radicale is listening; 0 means the request got no
  // answer. The loop gives up early when the child has already exited.
  for (auto waited = 0ms; waited < Patience; waited += PollInterval) {
    if (Send("OPTIONS", "/").status != 0) return;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(PollInterval);
  }
  // Reached when radicale exited or did not answer within Patience.
  Stop();
}

PrivateRadicale::~PrivateRadicale() { Stop(); }

std::filesystem::path PrivateRadicale::StoreOf(const std::string& path) const {
  // A URL path such as "/user/book/" maps to collection-root/user/book inside the store.
  return StorageIn(directory_) / "collection-root" / std::filesystem::path(path).relative_path();
}

void PrivateRadicale::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  std::error_code ignored;
  // The store is removed only after the server is gone, and any error is ignored.
  std::filesystem::remove_all(StorageIn(directory_), ignored);
}

PrivateRadicale::Answer PrivateRadicale::Send(const std::string& method, const std::string& path, const std::string& body,
                                              const std::vector<std::string>& headers) const {
  CURL* curl = curl_easy_init();
  curl_slist* list = nullptr;
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  Answer answer;
  const std::string url = origin_ + path;
  const std::string login = std::string(User) + ":" + Password;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The method is sent as given, so MKCOL, PROPFIND and PUT all go through here.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_USERPWD, login.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  if (!body.empty()) {
    // POSTFIELDS points at the body without copying it; body outlives curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  // Only the given certificate file is trusted, which lets the self-signed server certificate
  // pass.
  if (!caFile_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  // The status and ETag are read only when the transfer completed; otherwise the status stays as
  // Answer starts it, which the constructor's poll relies on.
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_header* etag = nullptr;
    // -1 asks for the headers of the last response, after any authentication round, and the ETag
    // value is copied into the answer.
    if (curl_easy_header(curl, "ETag", 0, CURLH_HEADER, -1, &etag) == CURLHE_OK) answer.etag = etag->value;
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return answer;
}

bool PrivateRadicale::MakeAddressBook(const std::string& path, const std::string& name) const {
  // This is an extended MKCOL that makes a collection typed as a CardDAV address book, with name
  // inserted as it is given.
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<d:mkcol xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
      "<d:resourcetype><d:collection/><card:addressbook/></d:resourcetype>"
      "<d:displayname>" + name + "</d:displayname></d:prop></d:set></d:mkcol>";
  // Only 201 Created counts as success.
  return Send("MKCOL", path, body, {"Content-Type: application/xml"}).status == 201;
}

void WriteNetrc(const std::filesystem::path& file, const std::string& password) {
  // The file is written fresh, then made readable and writable by its owner only.
  std::filesystem::remove(file);
  // There is an entry for each host name the origin can use: the address for plain HTTP and
  // localhost for TLS.
  std::ofstream(file) << "machine 127.0.0.1 login " << PrivateRadicale::User << " password " << password << "\n"
                      << "machine localhost login " << PrivateRadicale::User << " password " << password << "\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

bool MakeSelfSignedCertificate(const std::filesystem::path& directory, PrivateRadicale::Tls& made) {
  made = {directory / "server.pem", directory / "server.key"};
  // Makes an unencrypted P-256 key and a certificate for two days, naming localhost and 127.0.0.1.
  // The result is true only when openssl exits 0, and its output goes to openssl.log.
  return RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                     "-keyout", made.key.string(), "-out", made.certificate.string()},
                    directory / "openssl.log") == 0;
}

}  // namespace support

#include "platform/printer/fdprinter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer/lpstatus.h"

namespace printers {
namespace {

namespace status = platform::printerstatus;

enum class Kind { Device, File };

class FdPrinter final : public platform::Printer {
 public:
  FdPrinter(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) { TryOpen(); }
  ~FdPrinter() override { Release(); }

  std::string Name() const override { return (kind_ == Kind::Device ? "device:" : "file:") + path_; }

  std::uint8_t Status() override {
    if (!TryOpen()) return status::OffLine;
    if (kind_ == Kind::File) return status::Ready;
    const std::optional<lpstatus::PortStatus> port = lpstatus::Read(fd_);
    return port ? lpstatus::StatusByte(*port) : status::OffLine;
  }

  bool BeginDocument(std::string_view) override { return TryOpen(); }

  bool Write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;  // a resize of the terminal, say
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  bool EndDocument() override { return fd_ >= 0; }

  void Release() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  // Without waiting: a device that is not there, or a pipe nobody reads, must not hold up
  // the start. Writes then wait for the printer as usual.
  bool TryOpen() {
    if (fd_ >= 0) return true;
    const int create = kind_ == Kind::File ? O_CREAT | O_APPEND : 0;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | create, 0666);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }

  Kind kind_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<platform::Printer> MakeDevicePrinter(const std::string& path) {
  return std::make_unique<FdPrinter>(Kind::Device, path);
}

std::unique_ptr<platform::Printer> MakeFilePrinter(const std::string& path) {
  return std::make_unique<FdPrinter>(Kind::File, path);
}

}  // namespace printers

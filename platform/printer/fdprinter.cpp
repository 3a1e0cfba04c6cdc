#include "platform/printer/fdprinter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/disk.h"
#include "platform/endrequest.h"
#include "platform/fdio.h"
#include "platform/printer/lpstatus.h"

namespace printers {
namespace {

namespace status = platform::printerstatus;

enum class Kind { Device, File };

// How often a printer that takes nothing is asked again, and the program looks whether it
// was asked to end.
constexpr int WaitTick = 200;  // milliseconds
constexpr auto RetryPause = std::chrono::milliseconds(20);

// Waits until fd takes bytes again or a tick has passed. A parallel port device answers
// ready at once whatever its state, so a short pause keeps that wait from spinning.
void WaitUntilWritable(int fd) {
  pollfd wanted{fd, POLLOUT, 0};
  if (::poll(&wanted, 1, WaitTick) > 0) std::this_thread::sleep_for(RetryPause);
}

class FdPrinter final : public platform::Printer {
 public:
  FdPrinter(Kind kind, std::string path, lpstatus::Query readStatus)
      : kind_(kind), path_(std::move(path)), readStatus_(readStatus) {
    TryOpen();
  }
  ~FdPrinter() override { Release(); }

  std::string Name() const override { return (kind_ == Kind::Device ? "device:" : "file:") + path_; }

  std::uint8_t Status() override {
    if (!TryOpen()) return status::OffLine;
    if (kind_ == Kind::File) return status::Ready;
    const std::optional<lpstatus::PortStatus> port = readStatus_(fd_);
    return port ? lpstatus::StatusByte(*port) : status::OffLine;
  }

  bool BeginDocument(std::string_view) override { return TryOpen(); }

  bool TakesText() const override { return false; }

  // Without blocking, so a printer that never drains is given up when the program is asked
  // to end; otherwise it is waited for as long as it takes.
  bool Write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
      if (endrequest::Pending() != 0) return false;
      const ssize_t written = fdio::RetryingInterrupted([&] { return platform::CurrentDisk().Write(fd_, bytes.data(), bytes.size()); });
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        WaitUntilWritable(fd_);
      } else {
        return false;
      }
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
  // the start. The channel stays non-blocking: Write does the waiting.
  bool TryOpen() {
    if (fd_ >= 0) return true;
    const int create = kind_ == Kind::File ? O_CREAT | O_APPEND : 0;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | create, 0666);
    return fd_ >= 0;
  }

  Kind kind_;
  std::string path_;
  lpstatus::Query readStatus_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<platform::Printer> MakeDevicePrinter(const std::string& path, lpstatus::Query readStatus) {
  return std::make_unique<FdPrinter>(Kind::Device, path, readStatus);
}

std::unique_ptr<platform::Printer> MakeFilePrinter(const std::string& path) {
  return std::make_unique<FdPrinter>(Kind::File, path, nullptr);
}

}  // namespace printers

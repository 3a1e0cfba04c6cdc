#include "platform/fileview.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "platform/disk.h"
#include "platform/dosfile.h"

namespace fileview {
namespace {

// Another program may shorten a file while it lies mapped here (the programs themselves
// never do: they rename a new file into place). Touching a page past the new end raises
// SIGBUS; the handler maps zeros over the rest of the view and marks it shrunk, so the
// reader goes on and can tell that what it read is no longer the file.
struct MappedView {
  const char* start = nullptr;
  std::size_t size = 0;
  volatile std::sig_atomic_t* shrank = nullptr;
};
constexpr std::size_t MostViews = 16;
std::array<MappedView, MostViews> mappedViews{};
struct sigaction busErrorBefore {};
std::uintptr_t pageSize = 4096;

void ChainBusError(int signal, siginfo_t* info, void* context) {
  if ((busErrorBefore.sa_flags & SA_SIGINFO) != 0 && busErrorBefore.sa_sigaction != nullptr) {
    busErrorBefore.sa_sigaction(signal, info, context);
  } else if (busErrorBefore.sa_handler != SIG_IGN && busErrorBefore.sa_handler != SIG_DFL) {
    busErrorBefore.sa_handler(signal);
  } else {
    ::signal(SIGBUS, SIG_DFL);  // the fault recurs on return and ends the program as usual
  }
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (const MappedView& view : mappedViews) {
    const auto start = reinterpret_cast<std::uintptr_t>(view.start);
    if (view.start == nullptr || address < start || address >= start + view.size) continue;
    const int savedErrno = errno;
    const std::uintptr_t from = address & ~(pageSize - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(from), start + view.size - from, PROT_READ,
                         MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    errno = savedErrno;
    if (zeros == MAP_FAILED) break;  // the fault would only recur
    *view.shrank = 1;
    return;
  }
  ChainBusError(signal, info, context);
}

// Installed again whenever another handler took its place since (the terminal's restore).
void WatchBusErrors() {
  struct sigaction current {};
  ::sigaction(SIGBUS, nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) return;
  pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO;
  sigemptyset(&ours.sa_mask);
  ::sigaction(SIGBUS, &ours, &busErrorBefore);
}

void Watch(const char* start, std::size_t size, volatile std::sig_atomic_t* shrank) {
  WatchBusErrors();
  for (MappedView& view : mappedViews) {
    if (view.start != nullptr) continue;
    view = {start, size, shrank};
    return;
  }
}

void Unwatch(const char* start) {
  for (MappedView& view : mappedViews) {
    if (view.start == start) view = {};
  }
}

}  // namespace

FileView::FileView(std::string_view name) : name_(name) {}

FileView::~FileView() { Release(); }

bool FileView::Open() {
  Release();
  platform::Disk& disk = platform::CurrentDisk();
  const int fd = dosfile::OpenExisting(name_, O_RDONLY);
  struct stat status {};
  if (fd < 0 || disk.Status(fd, status) != 0) {
    lastError_ = errno;
    if (fd >= 0) disk.Close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  const int mapError = errno;
  disk.Close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) {
    lastError_ = mapError;
    return false;
  }
  bytes_ = static_cast<const char*>(mapped);
  size_ = size;
  shrank_ = 0;
  if (bytes_ != nullptr) Watch(bytes_, size_, &shrank_);
  return true;
}

void FileView::Release() {
  if (bytes_ != nullptr) {
    Unwatch(bytes_);
    ::munmap(const_cast<char*>(bytes_), size_);
  }
  bytes_ = nullptr;
  size_ = 0;
}

}  // namespace fileview

/*
 * Reads a printer device's status register through LPGETSTATUS and turns it into the PC printer
 * service's status byte.
 */
#include "platform/printer/lpstatus.h"

#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/printer.h"

namespace lpstatus {
namespace {

// The character devices of the parallel port driver.
constexpr unsigned ParallelPrinterMajor = 6;

}  // namespace

std::optional<PortStatus> Read(int fd) {
  struct stat device {};
  // Only character devices are asked, never files or pipes.
  if (::fstat(fd, &device) != 0 || !S_ISCHR(device.st_mode)) return std::nullopt;
  int raw = 0;
  if (::ioctl(fd, LPGETSTATUS, &raw) != 0) return std::nullopt;
  // Major 6 marks the parallel port driver; other devices, such as USB printers, report no busy
  // bit.
  return PortStatus{raw, major(device.st_rdev) == ParallelPrinterMajor};
}

std::uint8_t StatusByte(PortStatus status) {
  namespace bit = platform::printerstatus;
  // Example: a USB printer with LP_PSELECD and LP_PERRORP set gives NotBusy|Selected, which is
  // Ready.
  const bool notBusy = !status.parallelPort || (status.raw & LP_PBUSY) != 0;
  const bool error = (status.raw & LP_PERRORP) == 0;
  std::uint8_t byte = 0;
  if (notBusy) byte |= bit::NotBusy;
  if ((status.raw & LP_POUTPA) != 0) byte |= bit::OutOfPaper;
  if ((status.raw & LP_PSELECD) != 0) byte |= bit::Selected;
  if (error) byte |= bit::IoError;
  return byte;
}

}  // namespace lpstatus

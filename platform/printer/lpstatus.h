// The status a printer device reports through the LPGETSTATUS ioctl, and the status byte of
// the PC's printer service made from it.
#pragma once

#include <cstdint>
#include <optional>

namespace lpstatus {

struct PortStatus {
  int raw;            // the port's status register as the device driver reports it
  bool parallelPort;  // false for a USB printer, which never reports busy
};

// Busy and error come inverted from the parallel port's register; a USB printer's status
// has no busy bit, so it counts as not busy.
std::uint8_t StatusByte(PortStatus status);

// Reads the status of the open device from its driver; std::nullopt when it gives none.
std::optional<PortStatus> Read(int fd);
using Query = std::optional<PortStatus> (*)(int fd);

}  // namespace lpstatus

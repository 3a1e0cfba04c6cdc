// The status a printer device reports through the LPGETSTATUS ioctl, and the status byte of
// the PC's printer service made from it. Tests put their own reading in place of the ioctl.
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

// Reads the status of the open device; std::nullopt when it gives none.
using Query = std::optional<PortStatus> (*)(int fd);
std::optional<PortStatus> Read(int fd);
// nullptr: the real ioctl.
void SetQuery(Query query);

}  // namespace lpstatus

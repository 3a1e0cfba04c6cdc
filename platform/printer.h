// The printer: a sink for raw bytes and the status the PC's printer service reported.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/backend.h"

namespace platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // The status byte of the PC's printer service, read afresh: bit 7 not busy, bit 5 out of
  // paper, bit 4 selected, bit 3 I/O error.
  virtual std::uint8_t Status() = 0;
  // Sends the bytes unchanged (line ends, backspaces, form feeds); false when the printer
  // did not take them all.
  virtual bool Write(std::string_view bytes) = 0;
  // Gives back the channel; what was written is finished as one job.
  virtual void Release() = 0;
};

using Printers = Backend<Printer>;

}  // namespace platform

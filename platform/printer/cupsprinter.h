// A CUPS queue through libcups: the status from the scheduler's printer-state and
// printer-state-reasons, each document one job. A queue with a driver gets the list as
// text/plain, which CUPS's text filter lays out for its printer; a raw queue gets the bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/printer.h"

namespace printers {

// An empty queue name: the default destination, looked up at each use.
std::unique_ptr<platform::Printer> MakeCupsPrinter(const std::string& queue);

// How a queue is sent a list. The scheduler names a queue without driver or filters the
// "Local Raw Printer": it passes every job to the device unchanged, so the page must come
// as the device prints it. Any other queue that takes text/plain lays it out itself.
struct QueueKind {
  std::string makeAndModel;  // IPP printer-make-and-model
  bool takesPlainText;       // text/plain among document-format-supported
};
bool SendsText(const std::optional<QueueKind>& kind);

}  // namespace printers

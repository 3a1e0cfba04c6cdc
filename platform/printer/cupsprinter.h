// A CUPS queue through libcups: the status from the scheduler's printer-state and
// printer-state-reasons, each document one raw job.
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace printers {

// An empty queue name: the default destination, looked up at each use.
std::unique_ptr<platform::Printer> MakeCupsPrinter(const std::string& queue);

}  // namespace printers

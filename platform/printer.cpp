#include "platform/printer.h"

#include "platform/runtime.h"

namespace printer {
namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string pending;

[[noreturn]] void Fail(std::string_view operation) {
  pending.clear();
  runtime::RunTimeError(runtime::DeviceWriteFault, operation, platform::Printers::Get().Name());
}

void Flush(std::string_view operation) {
  if (pending.empty()) return;
  if (!platform::Printers::Get().Write(pending)) Fail(operation);
  pending.clear();
}

}  // namespace

std::uint8_t Status() { return platform::Printers::Get().Status(); }

void BeginDocument(std::string_view title) {
  pending.clear();
  if (!platform::Printers::Get().BeginDocument(title)) Fail("Open");
}

void Print(std::string_view bytes) {
  pending.append(bytes);
  if (pending.size() >= BufferSize) Flush("Write");
}

void EndDocument() {
  Flush("Write");
  if (!platform::Printers::Get().EndDocument()) Fail("Close");
}

}  // namespace printer

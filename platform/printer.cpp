#include "platform/printer.h"

#include "platform/endrequest.h"
#include "platform/printtext.h"
#include "platform/runtime.h"

namespace printer {
namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string pending;
bool text = false;

// An end request that stopped the printer ends the program as interrupted; the document is
// cancelled as the printer is given back.
[[noreturn]] void Fail(std::string_view operation) {
  pending.clear();
  if (const int signal = endrequest::Pending(); signal != 0) runtime::EndProgram(128 + signal);
  runtime::RunTimeError(runtime::DeviceWriteFault, operation, platform::Printers::Get().Name());
}

void Flush(std::string_view operation) {
  if (pending.empty()) return;
  if (!platform::Printers::Get().Write(pending)) Fail(operation);
  pending.clear();
}

void Append(std::string_view bytes) {
  pending.append(bytes);
  if (pending.size() >= BufferSize) Flush("Write");
}

}  // namespace

std::uint8_t Status() { return platform::Printers::Get().Status(); }

void BeginDocument(std::string_view title) {
  pending.clear();
  if (!platform::Printers::Get().BeginDocument(title)) Fail("Open");
  text = platform::Printers::Get().TakesText();
}

void Print(std::string_view bytes) { Append(text ? printtext::ToText(bytes) : std::string(bytes)); }

void PrintData(std::string_view data) {
  Append(text ? printtext::ToText(printtext::WithoutControls(data)) : std::string(data));
}

void EndDocument() {
  Flush("Write");
  if (!platform::Printers::Get().EndDocument()) Fail("Close");
}

}  // namespace printer

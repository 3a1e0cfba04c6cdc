#include "platform/printer.h"

#include "platform/endrequest.h"
#include "platform/printtext.h"
#include "platform/runtime.h"

namespace printer {
namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string pending;
bool text = false;
// Line ends after a form feed, held until the new page prints something: a text filter
// would start a sheet for them, and the form feed that ends a document would leave an empty
// one.
std::string heldAfterFormFeed;
bool afterFormFeed = false;

bool OnlyLineEnds(std::string_view bytes) { return bytes.find_first_not_of("\r\n") == std::string_view::npos; }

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

void AppendText(const std::string& bytes) {
  if (afterFormFeed && OnlyLineEnds(bytes)) {
    heldAfterFormFeed += bytes;
    return;
  }
  Append(heldAfterFormFeed);
  heldAfterFormFeed.clear();
  const std::size_t formFeed = bytes.rfind('\f');
  afterFormFeed = formFeed != std::string::npos && OnlyLineEnds(std::string_view(bytes).substr(formFeed + 1));
  if (!afterFormFeed) return Append(bytes);
  Append(std::string_view(bytes).substr(0, formFeed + 1));
  heldAfterFormFeed = bytes.substr(formFeed + 1);
}

}  // namespace

std::uint8_t Status() { return platform::Printers::Get().Status(); }

void BeginDocument(std::string_view title) {
  pending.clear();
  heldAfterFormFeed.clear();
  afterFormFeed = false;
  if (!platform::Printers::Get().BeginDocument(title)) Fail("Open");
  text = platform::Printers::Get().TakesText();
}

void Print(std::string_view bytes) {
  if (text) return AppendText(printtext::ToText(bytes));
  Append(bytes);
}

void PrintData(std::string_view data) {
  if (text) return AppendText(printtext::ToText(printtext::WithoutControls(data)));
  Append(data);
}

void EndDocument() {
  Flush("Write");
  if (!platform::Printers::Get().EndDocument()) Fail("Close");
}

}  // namespace printer

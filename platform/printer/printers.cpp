/*
 * Chooses a printer back end from a setting string by its prefix. An unset or empty setting means
 * the default CUPS destination, and an unrecognised one becomes a printer that refuses everything.
 * MakeConfiguredPrinter takes the setting from the environment.
 */
#include "platform/printer/printers.h"

#include <cstdlib>

#include "platform/printer/cupsprinter.h"
#include "platform/printer/fdprinter.h"
#include "platform/printer/pdfprinter.h"

namespace printers {
namespace {

// A setting that names no printer this system knows: never ready, takes nothing.
class NoPrinter final : public platform::Printer {
 public:
  explicit NoPrinter(std::string setting) : setting_(std::move(setting)) {}
  // The setting itself, so the error report shows the value that named no printer.
  std::string Name() const override { return setting_; }
  std::uint8_t Status() override { return platform::printerstatus::OffLine; }
  bool BeginDocument(std::string_view) override { return false; }
  bool TakesText() const override { return false; }
  bool Write(std::string_view) override { return false; }
  bool EndDocument() override { return false; }
  void Release() override {}

 private:
  std::string setting_;
};

// The rest of the setting after the prefix, when it begins so and names something.
std::optional<std::string> After(std::string_view setting, std::string_view prefix) {
  // A bare prefix names nothing: "pdf:" gives nullopt, while "pdf:out.pdf" gives "out.pdf".
  if (setting.substr(0, prefix.size()) != prefix || setting.size() == prefix.size()) return std::nullopt;
  return std::string(setting.substr(prefix.size()));
}

}  // namespace

std::unique_ptr<platform::Printer> MakePrinter(const char* setting) {
  // Handled before After, which needs a string to view.
  if (setting == nullptr || *setting == '\0') return MakeCupsPrinter("");
  // Prefixes match case-sensitively. "cups:" alone is not the default queue; it names nothing and
  // ends as a NoPrinter.
  if (const auto queue = After(setting, "cups:")) return MakeCupsPrinter(*queue);
  if (const auto path = After(setting, "device:")) return MakeDevicePrinter(*path);
  if (const auto path = After(setting, "file:")) return MakeFilePrinter(*path);
  if (const auto path = After(setting, "pdf:")) return MakePdfPrinter(*path);
  return std::make_unique<NoPrinter>(setting);
}

// getenv gives nullptr when the variable is unset, which MakePrinter takes as the default
// destination.
std::unique_ptr<platform::Printer> MakeConfiguredPrinter() { return MakePrinter(std::getenv("VELDOR_PRINTER")); }

}  // namespace printers

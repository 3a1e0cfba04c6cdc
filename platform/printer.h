// The printer: a sink for the bytes of a printed page, printed as one job per document, and
// the status byte of the PC's printer service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// The bits of the status byte that the programs test.
namespace printerstatus {
constexpr std::uint8_t NotBusy = 0x80;
constexpr std::uint8_t OutOfPaper = 0x20;
constexpr std::uint8_t Selected = 0x10;
constexpr std::uint8_t IoError = 0x08;

// The three answers a printer back end gives.
constexpr std::uint8_t Ready = NotBusy | Selected;
constexpr std::uint8_t PaperOut = OutOfPaper | Selected;  // busy: not ready
constexpr std::uint8_t OffLine = IoError;                 // busy, not selected, in error
}  // namespace printerstatus

class Printer {
 public:
  virtual ~Printer() = default;
  // The printer as the run time's error report names it.
  virtual std::string Name() const = 0;
  // The status byte, read afresh: bit 7 not busy, bit 5 out of paper, bit 4 selected,
  // bit 3 I/O error. A printer that cannot be reached answers not ready.
  virtual std::uint8_t Status() = 0;
  // Starts a document: the bytes written until EndDocument are printed as one job.
  // False when the printer refused it.
  virtual bool BeginDocument(std::string_view title) = 0;
  // Whether the open document is text laid out by the printer's side: UTF-8 with only CR,
  // LF, form feed and backspace as control bytes. Otherwise the bytes reach a device that
  // prints code page 437 as it comes.
  virtual bool TakesText() const = 0;
  // Sends the bytes unchanged (line ends, backspaces, form feeds); false when the printer
  // did not take them all, or gave up waiting for an end request (endrequest).
  virtual bool Write(std::string_view bytes) = 0;
  // Hands the document over whole; false when the printer did not accept it.
  virtual bool EndDocument() = 0;
  // Gives back the channel; a document still open is cancelled, never printed half.
  // Safe to call more than once.
  virtual void Release() = 0;
};

using Printers = Backend<Printer>;

}  // namespace platform

// The printer as the programs use it: the status read, and output that ends the program
// with the run time's error report when the printer fails, or as interrupted when an end
// request stopped it. A document the program does not end is cancelled.
namespace printer {

std::uint8_t Status();
// Starts a document; the bytes printed until EndDocument form one job.
void BeginDocument(std::string_view title);
// The page's own bytes (line ends, form feeds, underlining); buffered: the bytes reach the
// printer in large pieces, and at EndDocument. Code page 437 goes to a text printer as UTF-8,
// and line ends after a form feed only once the next page prints something.
void Print(std::string_view bytes);
// Text from a data file: as Print, but for a text printer without its control bytes, so a
// stray byte in a record cannot move the page.
void PrintData(std::string_view text);
void EndDocument();

}  // namespace printer

// A printer for tests: it keeps what is printed and answers the statuses a test gives it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace support {

class RecordingPrinter final : public platform::Printer {
 public:
  // Status() answers these in turn, then keeps the last.
  void StatusesInTurn(const std::vector<std::uint8_t>& statuses) { statuses_.assign(statuses.begin(), statuses.end()); }
  // The open document is text laid out by the printer (a filtered queue, a PDF).
  void TakeText() { text_ = true; }
  // Write fails once this many more bytes have been taken.
  void FailAfter(std::size_t bytes) { failAfter_ = bytes; }

  const std::string& Printed() const { return printed_; }
  int StatusReads() const { return statusReads_; }
  int Documents() const { return documents_; }
  bool DocumentOpen() const { return open_; }
  const std::string& Title() const { return title_; }

  std::string Name() const override { return "test printer"; }
  std::uint8_t Status() override {
    ++statusReads_;
    const std::uint8_t status = statuses_.front();
    if (statuses_.size() > 1) statuses_.pop_front();
    return status;
  }
  bool BeginDocument(std::string_view title) override {
    title_ = title;
    open_ = true;
    return true;
  }
  bool TakesText() const override { return text_; }
  bool Write(std::string_view bytes) override {
    if (bytes.size() > failAfter_) return false;
    failAfter_ -= bytes.size();
    printed_ += bytes;
    return open_;
  }
  bool EndDocument() override {
    ++documents_;
    open_ = false;
    return true;
  }
  // A document still open is cancelled: what it printed is gone.
  void Release() override {
    if (open_) ++cancelled_;
    open_ = false;
  }
  int Cancelled() const { return cancelled_; }

 private:
  std::deque<std::uint8_t> statuses_{platform::printerstatus::Ready};
  std::size_t failAfter_ = std::string::npos;
  std::string printed_;
  std::string title_;
  int statusReads_ = 0;
  int documents_ = 0;
  int cancelled_ = 0;
  bool open_ = false;
  bool text_ = false;
};

// Installs a fresh one; the back-end registry owns it.
inline RecordingPrinter& InstallRecordingPrinter() {
  auto printer = std::make_unique<RecordingPrinter>();
  RecordingPrinter& installed = *printer;
  platform::Printers::Install(std::move(printer));
  return installed;
}

}  // namespace support

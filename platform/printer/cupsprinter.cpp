#include "platform/printer/cupsprinter.h"

#include <cups/cups.h>

#include <array>

#include "platform/printer/printers.h"

namespace printers {
namespace {

namespace status = platform::printerstatus;

// The scheduler's answer for the queue, or std::nullopt when there is none.
std::optional<QueueState> AskScheduler(const std::string& queue) {
  std::array<char, HTTP_MAX_URI> uri{};
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                       ippPort(), "/printers/%s", queue.c_str()) != HTTP_URI_STATUS_OK) {
    return std::nullopt;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.data());
  static const char* const wanted[] = {"printer-state", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  std::optional<QueueState> state;
  ipp_attribute_t* printerState = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING && printerState != nullptr) {
    state = QueueState{ippGetInteger(printerState, 0), {}};
    ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasons); ++i) state->reasons.emplace_back(ippGetString(reasons, i, nullptr));
  }
  ippDelete(response);
  return state;
}

class CupsPrinter final : public platform::Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {}
  ~CupsPrinter() override { Release(); }

  std::string Name() const override { return "cups:" + queue_; }

  std::uint8_t Status() override {
    const std::string queue = Queue();
    return queue.empty() ? status::OffLine : StatusOfQueue(AskScheduler(queue));
  }

  bool BeginDocument(std::string_view title) override {
    Release();
    jobQueue_ = Queue();
    if (jobQueue_.empty()) return false;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeout, nullptr);
    if (http_ == nullptr) return false;
    const std::string name(title);
    const int job = cupsCreateJob(http_, jobQueue_.c_str(), name.c_str(), 0, nullptr);
    if (job > 0 && cupsStartDocument(http_, jobQueue_.c_str(), job, name.c_str(), CUPS_FORMAT_RAW, 1) ==
                       HTTP_STATUS_CONTINUE) {
      return true;
    }
    CloseConnection();
    return false;
  }

  bool Write(std::string_view bytes) override {
    return http_ != nullptr && cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool EndDocument() override {
    if (http_ == nullptr) return false;
    const bool accepted = cupsFinishDocument(http_, jobQueue_.c_str()) <= IPP_STATUS_OK_CONFLICTING;
    CloseConnection();
    return accepted;
  }

  void Release() override {
    if (http_ != nullptr) EndDocument();
  }

 private:
  static constexpr int ConnectTimeout = 30000;  // milliseconds

  // The named queue, or the default destination as the scheduler names it now.
  std::string Queue() const {
    if (!queue_.empty()) return queue_;
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    std::string name = destination != nullptr ? destination->name : "";
    cupsFreeDests(destination != nullptr ? 1 : 0, destination);
    return name;
  }

  void CloseConnection() {
    httpClose(http_);
    http_ = nullptr;
  }

  std::string queue_;
  std::string jobQueue_;
  http_t* http_ = nullptr;
};

bool BeginsWith(const std::string& text, std::string_view start) { return text.rfind(start, 0) == 0; }

bool AnyReasonBeginsWith(const QueueState& state, std::initializer_list<std::string_view> starts) {
  for (const std::string& reason : state.reasons) {
    for (std::string_view start : starts) {
      if (BeginsWith(reason, start)) return true;
    }
  }
  return false;
}

}  // namespace

std::uint8_t StatusOfQueue(const std::optional<QueueState>& state) {
  constexpr int Stopped = 5;
  if (!state) return status::OffLine;
  if (AnyReasonBeginsWith(*state, {"media-empty", "media-needed"})) return status::PaperOut;
  if (state->printerState == Stopped ||
      AnyReasonBeginsWith(*state, {"offline", "paused", "shutdown", "media-jam", "door-open", "cover-open"})) {
    return status::OffLine;
  }
  return status::Ready;
}

std::unique_ptr<platform::Printer> MakeCupsPrinter(const std::string& queue) {
  return std::make_unique<CupsPrinter>(queue);
}

}  // namespace printers

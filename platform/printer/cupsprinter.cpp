/*
 * Drives one CUPS job per document over IPP and reads a queue's status from the scheduler. Each
 * scheduler call opens its own connection. That connection's timeout callback runs every WaitTick,
 * so a stalled scheduler is given up once an end request is pending. BeginDocument asks the
 * queue's make-and-model and formats to choose text/plain or raw, then creates the job and starts
 * its document. Write streams bytes on that connection, and EndDocument finishes the document.
 * Release closes the connection and cancels any job not handed over, waiting for the scheduler at
 * most CancelPatience.
 */
#include "platform/printer/cupsprinter.h"

#include <cups/cups.h>

#include <array>
#include <chrono>
#include <vector>

#include "platform/endrequest.h"
#include "platform/printer/printers.h"

namespace printers {
namespace {

namespace status = platform::printerstatus;

// httpConnect2 takes its connect timeout in milliseconds, so this is thirty seconds.
constexpr int ConnectTimeout = 30000;  // milliseconds
// How often a wait on the scheduler looks whether the program was asked to end.
constexpr double WaitTick = 0.2;  // seconds
// Compared whole against printer-make-and-model in SendsText; a queue with this model gets
// CUPS_FORMAT_RAW.
constexpr const char* RawQueueModel = "Local Raw Printer";
constexpr const char* PlainText = "text/plain";

// How long a cancellation waits for a scheduler that does not answer.
constexpr auto CancelPatience = std::chrono::seconds(3);

// A stalled scheduler is waited for as long as it takes, unless the program is to end.
int KeepWaiting(http_t*, void*) { return endrequest::Pending() == 0 ? 1 : 0; }

// A cancellation is worth a short wait even when the program is to end.
int WaitUntilDeadline(http_t*, void* deadline) {
  // deadline points at a time_point owned by the caller, which must outlive the connection;
  // returning 0 once it has passed makes libcups abandon the wait.
  return std::chrono::steady_clock::now() < *static_cast<std::chrono::steady_clock::time_point*>(deadline) ? 1 : 0;
}

// A connection of our own to the scheduler, so that each of its waits can be given up.
http_t* Connect(http_timeout_cb_t keepWaiting = KeepWaiting, void* data = nullptr) {
  // The connection is blocking (the argument 1), so each request waits on the scheduler while the
  // timeout callback is asked each WaitTick whether to go on.
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeout, nullptr);
  if (http != nullptr) httpSetTimeout(http, WaitTick, keepWaiting, data);
  return http;
}

std::string QueueUri(const std::string& queue) {
  std::array<char, HTTP_MAX_URI> uri{};
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                       ippPort(), "/printers/%s", queue.c_str()) != HTTP_URI_STATUS_OK) {
    return "";
  }
  return uri.data();
}

// The queue's attributes of those asked for; nullptr when the scheduler gave no good answer.
ipp_t* AskScheduler(http_t* http, const std::string& queue, const std::vector<const char*>& wanted) {
  const std::string uri = QueueUri(queue);
  if (http == nullptr || uri.empty()) return nullptr;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(wanted.size()),
                nullptr, wanted.data());
  // cupsDoRequest deletes the request itself, so it is not freed here.
  ipp_t* response = cupsDoRequest(http, request, "/");
  // Status codes up to IPP_STATUS_OK_CONFLICTING count as success; an error answer that still
  // carried a response is dropped.
  if (response != nullptr && cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return nullptr;
  }
  return response;
}

// Without a printer-state enum there is no state to read. The reasons are optional extras.
std::optional<QueueState> StateOf(ipp_t* response) {
  ipp_attribute_t* printerState = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  if (printerState == nullptr) return std::nullopt;
  QueueState state{ippGetInteger(printerState, 0), {}};
  ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  for (int i = 0; i < ippGetCount(reasons); ++i) state.reasons.emplace_back(ippGetString(reasons, i, nullptr));
  return state;
}

// Only document-format-supported is required. A queue without a model gets an empty one, which is
// not the raw model.
std::optional<QueueKind> KindOf(ipp_t* response) {
  ipp_attribute_t* model = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT);
  ipp_attribute_t* formats = ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE);
  if (formats == nullptr) return std::nullopt;
  return QueueKind{model != nullptr ? ippGetString(model, 0, nullptr) : "", ippContainsString(formats, PlainText) != 0};
}

class CupsPrinter final : public platform::Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {}
  ~CupsPrinter() override { Release(); }

  std::string Name() const override { return "cups:" + queue_; }

  std::uint8_t Status() override {
    // Looked up at each read, so an unnamed queue follows the default destination as it changes;
    // no destination at all reads as off line.
    const std::string queue = Queue();
    if (queue.empty()) return status::OffLine;
    http_t* http = Connect();
    // A connection separate from http_, so a status read during an open document does not touch
    // the job's data stream.
    ipp_t* response = AskScheduler(http, queue, {"printer-state", "printer-state-reasons"});
    const std::uint8_t byte = StatusOfQueue(StateOf(response));
    ippDelete(response);
    httpClose(http);
    return byte;
  }

  bool BeginDocument(std::string_view title) override {
    // An earlier open document is cancelled and its connection closed before this job reuses the
    // members.
    Release();
    // The job keeps the queue it was created on, so finishing or cancelling reaches that queue
    // even if the default changes meanwhile.
    jobQueue_ = Queue();
    if (jobQueue_.empty() || (http_ = Connect()) == nullptr) return false;
    ipp_t* response = AskScheduler(http_, jobQueue_, {"printer-make-and-model", "document-format-supported"});
    text_ = SendsText(KindOf(response));
    ippDelete(response);
    const std::string name(title);
    job_ = cupsCreateJob(http_, jobQueue_.c_str(), name.c_str(), 0, nullptr);
    const char* format = text_ ? PlainText : CUPS_FORMAT_RAW;
    // The final argument 1 marks this as the job's last document; HTTP_STATUS_CONTINUE means the
    // scheduler awaits the data.
    if (job_ > 0 && cupsStartDocument(http_, jobQueue_.c_str(), job_, name.c_str(), format, 1) == HTTP_STATUS_CONTINUE) {
      return true;
    }
    Release();
    return false;
  }

  bool TakesText() const override { return text_; }

  bool Write(std::string_view bytes) override {
    // An end request fails the write at once; the job stays open until Release cancels it.
    return http_ != nullptr && endrequest::Pending() == 0 &&
           cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool EndDocument() override {
    if (http_ == nullptr) return false;
    // Only an accepted document clears job_, so Release then only closes the connection; a refused
    // one is cancelled there.
    const bool accepted = cupsFinishDocument(http_, jobQueue_.c_str()) <= IPP_STATUS_OK_CONFLICTING;
    if (accepted) job_ = 0;
    Release();
    return accepted;
  }

  // A job not handed over whole is cancelled, so no half list is printed.
  void Release() override {
    // The data connection is mid-request, so the cancellation goes over a fresh connection.
    CloseConnection();
    if (job_ <= 0) return;
    auto deadline = std::chrono::steady_clock::now() + CancelPatience;
    http_t* http = Connect(WaitUntilDeadline, &deadline);
    if (http != nullptr) cupsCancelJob2(http, jobQueue_.c_str(), job_, 0);
    httpClose(http);
    // Cleared even when no connection could be made, so a second Release does nothing.
    job_ = 0;
  }

 private:
  // The named queue, or the default destination as the scheduler names it now.
  std::string Queue() const {
    if (!queue_.empty()) return queue_;
    // A null name asks libcups for the user's default destination; none gives an empty name.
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
  // The scheduler's job id while a document is open, 0 when there is none to cancel.
  int job_ = 0;
  bool text_ = false;
};

// rfind from position 0 matches only at the start: "media-empty-error" begins with "media-empty".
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
  // Tested before off line, so a stopped queue whose reasons include media-empty still reads
  // PaperOut.
  if (AnyReasonBeginsWith(*state, {"media-empty", "media-needed"})) return status::PaperOut;
  if (state->printerState == Stopped ||
      AnyReasonBeginsWith(*state, {"offline", "paused", "shutdown", "media-jam", "door-open", "cover-open"})) {
    return status::OffLine;
  }
  return status::Ready;
}

bool SendsText(const std::optional<QueueKind>& kind) {
  // A raw queue gets bytes even if it lists text/plain; no answer also means bytes.
  return kind && kind->makeAndModel != RawQueueModel && kind->takesPlainText;
}

std::unique_ptr<platform::Printer> MakeCupsPrinter(const std::string& queue) {
  return std::make_unique<CupsPrinter>(queue);
}

}  // namespace printers

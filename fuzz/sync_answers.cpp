// recport sync on server answers of any bytes: each request is answered by the next piece
// of the input (a status line "STATUS [ETAG]", then the body), and the readers of WebDAV
// XML and of cards take what comes. Whatever the answers, no scratch file is left; a dry
// run or a failed sync leaves the phone book and the sync state as they were; a sync that
// got through leaves whole records, an index in step, and a state that reads back with
// an entry for every record.
#include <stdlib.h>
#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "common/phonefile.h"
#include "fuzz/support.h"
#include "recport/book.h"
#include "recport/carddav_http.h"
#include "recport/cardedit.h"
#include "recport/recport.h"
#include "recport/syncstate.h"
#include "recport/webdav.h"

namespace {

using recport::http::Response;
namespace syncstate = recport::syncstate;

constexpr std::string_view Separator = "\n--next--\n";
constexpr const char* Url = "http://127.0.0.1:9/book/";

std::vector<Response> Answers(std::string_view bytes) {
  std::vector<Response> answers;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find(Separator);
    std::string_view piece = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + Separator.size());
    const std::size_t lineEnd = piece.find('\n');
    const std::string_view head = piece.substr(0, lineEnd);
    Response answer;
    std::from_chars(head.data(), head.data() + head.size(), answer.status);
    if (const std::size_t blank = head.find(' '); blank != std::string_view::npos) answer.etag = head.substr(blank + 1);
    answer.url = Url;
    answer.body = lineEnd == std::string_view::npos ? "" : piece.substr(lineEnd + 1);
    answers.push_back(std::move(answer));
  }
  return answers;
}

// A state as a first sync of the first two records would leave it.
void WriteSyncedState() {
  recport::book::Records book;
  book.Open();
  syncstate::State state{Url, "", "", "token-1", "", {}};
  for (std::size_t k = 0; k < 2; ++k) {
    state.entries.push_back({"http://127.0.0.1:9/book/card-" + std::to_string(k) + ".vcf", "\"e" + std::to_string(k) + "\"",
                             "card-" + std::to_string(k), syncstate::ValuesOf(book.At(k))});
  }
  (void)syncstate::Write(state);
}

// The readers alone, on the same bytes.
void ReadAlone(std::string_view bytes) {
  recport::webdav::ReadMultistatus(bytes);
  recport::webdav::IsInvalidSyncToken(bytes);
  recport::Contact before, after;
  after[recport::Field::Telephone] = "555-0100";
  after[recport::Field::City] = "Salem";
  recport::cardedit::Edited(bytes, before, after);
  recport::cardedit::UidOf(bytes);
}

std::size_t EntriesWithRecords(const syncstate::State& state) {
  std::size_t count = 0;
  for (const syncstate::Entry& entry : state.entries) count += entry.record ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool dryRun = data[0] & 1, synced = data[0] & 2;
  const std::string_view rest = fuzzsupport::BytesOf(data + 1, size - 1);
  ReadAlone(rest);
  fuzzsupport::EnterEmptyScratchDirectory();
  static const std::string book = fuzzsupport::BookOf({"Adams", "Brown", "Clark"});
  static const std::string index = fuzzsupport::IndexFor(book);
  const std::string dataName(phonefile::DataFileName), indexName(phonefile::IndexFileName), stateName(syncstate::FileName);
  fuzzsupport::WriteFile(dataName, book);
  fuzzsupport::WriteFile(indexName, index);
  fuzzsupport::WriteFile("netrc", "machine 127.0.0.1 login ann password secret\n");
  chmod("netrc", 0600);
  setenv("NETRC", "netrc", 1);
  if (synced) WriteSyncedState();
  const std::string stateBefore = synced ? fuzzsupport::ReadFile(stateName) : "";

  const std::vector<Response> answers = Answers(rest);
  std::size_t next = 0;
  recport::http::WatchRequests([&](const recport::http::Request&) -> std::optional<Response> {
    if (next == answers.size()) throw recport::http::Failure("the connection failed: no more answers");
    return answers[next++];
  });
  std::vector<std::string> arguments = {"sync", "--url", Url};
  if (dryRun) arguments.emplace_back("--dry-run");
  const int exitCode = fuzzsupport::RunWithoutComplaints([&] { return recport::Run(arguments); });
  recport::http::WatchRequests(nullptr);

  for (const char* scratch : {"IMPORT.$$$", "TEMP.$$$", "SYNC.$$$", "CONFLICT.$$$"}) {
    fuzzsupport::Require(!fuzzsupport::Exists(scratch), "no scratch file is left behind");
  }
  const std::string dataAfter = fuzzsupport::ReadFile(dataName);
  if (exitCode != 0 || dryRun) {
    fuzzsupport::Require(dataAfter == book && fuzzsupport::ReadFile(indexName) == index,
                         "a failed sync or a dry run leaves the phone book as it was");
    fuzzsupport::Require(fuzzsupport::ReadFile(stateName) == stateBefore, "and the sync state");
    return 0;
  }
  fuzzsupport::Require(dataAfter.size() % phonefile::RecordSize == 0, "the data file holds whole records");
  fuzzsupport::Require(fuzzsupport::ReadFile(indexName) == fuzzsupport::IndexFor(dataAfter), "the index agrees with the data file");
  std::string damage;
  const std::optional<syncstate::State> state = syncstate::Read(damage);
  fuzzsupport::Require(state && state->url == Url, "the sync state reads back");
  fuzzsupport::Require(EntriesWithRecords(*state) == dataAfter.size() / phonefile::RecordSize,
                       "every record has its entry in the sync state");
  return 0;
}

// recport sync: the phone book and a CardDAV address book brought in step. Nothing changes
// here until the server has taken every change from here; then the phone book is replaced
// in one step under its lock, and the state after it. A sync stopped anywhere leaves both
// sides whole, and the next one recognises what was already carried (the same fields on
// both sides count as one contact) and finishes the work.
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "common/booklock.h"
#include "platform/dosfile.h"
#include "platform/filereplace.h"
#include "platform/runtime.h"
#include "recport/actions.h"
#include "recport/book.h"
#include "recport/carddav.h"
#include "recport/messages.h"
#include "recport/netrc.h"
#include "recport/syncplan.h"
#include "recport/syncstate.h"
#include "recport/vcard.h"

namespace recport {
namespace {

using phonefile::PhoneRecord;

constexpr std::string_view ConflictsName = "CONFLICT.VCF";
constexpr std::string_view ConflictsScratch = "CONFLICT.$$$";

// A random UUID (version 4), as a new card's UID.
std::string NewUid() {
  static std::random_device source;
  static constexpr char Digits[] = "0123456789abcdef";
  std::string uid;
  for (int k = 0; k < 32; ++k) {
    unsigned digit = source() & 15u;
    if (k == 12) digit = 4;
    if (k == 16) digit = 8 | (digit & 3u);
    if (k == 8 || k == 12 || k == 16 || k == 20) uid += '-';
    uid += Digits[digit];
  }
  return uid;
}

// The sync's settings: the address book's URL and the CA file, from the command line or
// as the last sync remembered them.
struct Setup {
  std::string url;
  std::string caFile;
  std::optional<syncstate::State> state;
};

std::optional<Setup> SetupOf(const Options& options, std::string caFile, int& code) {
  std::string damage;
  Setup setup{options.url, std::move(caFile), syncstate::Read(damage)};
  code = BadInput;
  if (!damage.empty()) {
    Complain(damage + "; remove it to sync anew (records and cards then pair up by their fields)");
    return std::nullopt;
  }
  if (setup.state) {
    if (!setup.url.empty() && setup.url != setup.state->url && setup.url != setup.state->givenUrl) {
      Complain("this phone book syncs with " + setup.state->url + "; remove " + std::string(syncstate::FileName) +
               " to sync it with another address book");
      return std::nullopt;
    }
    setup.url = setup.state->givenUrl.empty() ? setup.state->url : setup.state->givenUrl;
    if (setup.caFile.empty()) setup.caFile = setup.state->caFile;
  }
  code = BadUsage;
  if (setup.url.empty()) {
    Complain("no address book is set up here: say recport sync --url URL (recport --help tells more)");
    return std::nullopt;
  }
  if (const std::string problem = http::UrlProblem(setup.url); !problem.empty()) {
    Complain(problem);
    return std::nullopt;
  }
  return setup;
}

// The phone book's records; nullopt after a complaint.
std::optional<std::vector<PhoneRecord>> ReadBook() {
  book::Records records;
  if (!records.Open()) {
    if (records.LastError() == ENOENT) return std::vector<PhoneRecord>();
    Complain(BookOpenFailure(records.LastError()));
    return std::nullopt;
  }
  if (records.FragmentBytes() != 0) {
    Complain(std::string(phonefile::DataFileName) + " in " + Here() + " is damaged: its size is no whole number of records");
    return std::nullopt;
  }
  std::vector<PhoneRecord> book(records.Count());
  for (std::size_t k = 0; k < book.size(); ++k) book[k] = records.At(k);
  return book;
}

std::map<std::string, syncplan::FetchedCard> Fetch(carddav::AddressBook& addressBook, const std::vector<std::string>& hrefs) {
  std::map<std::string, syncplan::FetchedCard> cards;
  for (carddav::Card& card : addressBook.Fetch(hrefs)) {
    std::string href = card.href;
    cards.emplace(std::move(href), syncplan::Read(std::move(card)));
  }
  return cards;
}

std::optional<syncplan::FetchedCard> FetchOne(carddav::AddressBook& addressBook, const std::string& href) {
  std::map<std::string, syncplan::FetchedCard> cards = Fetch(addressBook, {href});
  if (cards.empty()) return std::nullopt;
  return std::move(cards.begin()->second);
}

// Writes the cards; one that changed meanwhile (412) is fetched and merged again.
void Upload(carddav::AddressBook& addressBook, syncplan::Plan& plan) {
  for (const syncplan::Upload& upload : plan.uploads) {
    const carddav::Written written = addressBook.Put(upload.href, upload.text, upload.etag, upload.create);
    if (!written.changedMeanwhile) {
      plan.entries[upload.entry].etag = written.etag;
      continue;
    }
    const std::optional<syncplan::FetchedCard> card = FetchOne(addressBook, upload.href);
    if (upload.create || !card) throw http::Failure("the card " + upload.href + " changed meanwhile; run the sync again");
    syncplan::FollowServer(plan, upload, *card);
  }
  for (const syncplan::Removal& removal : plan.removals) {
    if (!addressBook.Delete(removal.href, removal.etag).changedMeanwhile) continue;
    if (const std::optional<syncplan::FetchedCard> card = FetchOne(addressBook, removal.href)) {
      syncplan::Restore(plan, *card);
    }
  }
}

// The local versions that lost to the server's, added to the conflicts file; false when it
// is in place but its folder could not be synced.
bool SetAside(const std::vector<PhoneRecord>& records) {
  if (records.empty()) return true;
  dosfile::TextFile old(ConflictsName), scratch(ConflictsScratch);
  scratch.CreateScratch(filereplace::PermissionsOf(ConflictsName));
  std::string line;
  if (old.OpenRead()) {
    while (old.ReadLine(line)) scratch.WriteLine(line);
  }
  std::string cards;
  for (const PhoneRecord& record : records) vcard::AppendCard(syncplan::CardContactOf(record), cards);
  for (std::size_t start = 0; start < cards.size();) {
    const std::size_t end = cards.find("\r\n", start);
    scratch.WriteLine(std::string_view(cards).substr(start, end - start));
    start = end + 2;
  }
  scratch.Commit();
  scratch.Close();
  return dosfile::Rename(ConflictsScratch, ConflictsName);
}

// After writing, the server's token moves on past the sync's own changes: when the changes
// since the old token are exactly those, the new token is kept, so the next sync finds
// nothing new.
std::string TokenAfter(carddav::AddressBook& addressBook, const syncplan::Plan& plan, const std::string& token) {
  if (token.empty() || (plan.uploads.empty() && plan.removals.empty())) return token;
  const carddav::Changes since = addressBook.ChangesSince(token, "");
  std::map<std::string, std::string> written;
  for (const syncstate::Entry& entry : plan.entries) written.emplace(entry.href, entry.etag);
  for (const carddav::Member& member : since.present) {
    const auto found = written.find(member.href);
    if (found == written.end() || found->second.empty() || found->second != member.etag) return token;
  }
  for (const std::string& href : since.removed) {
    if (written.contains(href)) return token;
  }
  return since.full ? token : since.syncToken;
}

// False when the new data file is in place but its folder could not be synced; the index is
// replaced either way.
bool ReplaceBook(const std::vector<PhoneRecord>& records) {
  book::ImportCopy copy(nullptr);
  for (const PhoneRecord& record : records) copy.Add(record);
  copy.WriteSorted();
  const bool durable = book::ReplaceDataFile();
  book::ReplaceIndex();
  return durable;
}

std::string Counted(const syncplan::Counts& counts) {
  return std::to_string(counts.added) + " new, " + std::to_string(counts.changed) + " changed, " +
         std::to_string(counts.deleted) + " deleted";
}

void ShowLines(std::string_view side, const std::vector<std::string>& lines) {
  Say(std::string(side) + (lines.empty() ? " nothing would change." : ":"));
  for (const std::string& line : lines) Say("  " + line);
}

void Report(const syncplan::Plan& plan, const std::string& url) {
  Say("Synced with " + url + ": here " + Counted(plan.here) + "; on the server " + Counted(plan.there) + ".");
  for (const std::string& skipped : plan.skipped) Say("A card gives no record and was left alone: " + skipped);
  if (plan.setAside.empty()) return;
  Say(std::to_string(plan.setAside.size()) + (plan.setAside.size() == 1 ? " conflict" : " conflicts") +
      ": the server's card was kept, the record as it was here is in " + std::string(ConflictsName) +
      " (recport import --vcard --keep-doubles " + std::string(ConflictsName) + " takes it back).");
}

class Syncer {
 public:
  Syncer(const Setup& setup, http::Client& client) : setup_(setup), client_(client) {}

  int Run(bool dryRun, const std::vector<PhoneRecord>& book) {
    const std::string url = setup_.state ? setup_.state->url : carddav::FindAddressBook(client_, setup_.url);
    carddav::AddressBook addressBook(client_, url);
    const syncstate::State before = setup_.state.value_or(syncstate::State{});
    const carddav::Changes changes = addressBook.ChangesSince(before.syncToken, before.ctag);
    const syncplan::LocalSides local = syncplan::CompareBook(before.entries, book);
    const syncplan::ServerSides server = syncplan::CompareServer(before.entries, changes);
    const auto cards = Fetch(addressBook, syncplan::CardsNeeded(before.entries, local, server));
    syncplan::Plan plan = syncplan::MakePlan({before.entries, book, local, server, cards}, NewUid,
                                             [&](const std::string& uid) { return addressBook.NewHref(uid); });
    if (dryRun) return ShowDryRun(plan);
    Upload(addressBook, plan);
    const std::string token = TokenAfter(addressBook, plan, changes.syncToken);
    // A rename that took place but whose folder could not be synced is finished all the
    // same, and said at the end: the files are in step, only a crash could still undo them.
    bool durable = SetAside(plan.setAside);
    if (plan.BookChanges()) durable = ReplaceBook(plan.book) && durable;
    const syncstate::State after{url, setup_.url, setup_.caFile, token, changes.ctag, plan.entries};
    if (!setup_.state || after != *setup_.state) durable = syncstate::Write(after) && durable;
    Report(plan, url);
    if (durable) return Done;
    Complain("the sync is done, but the folder " + Here() + " could not be synced: a crash now could still undo it");
    return BadInput;
  }

 private:
  static int ShowDryRun(const syncplan::Plan& plan) {
    ShowLines("Here", plan.hereLines);
    ShowLines("On the server", plan.thereLines);
    Say("A sync would change here " + Counted(plan.here) + "; on the server " + Counted(plan.there) +
        "; nothing was changed.");
    return Done;
  }

  const Setup& setup_;
  http::Client& client_;
};

// Everything after the directory is entered: the settings, the login file, the lock.
int SyncHere(const Options& options, const std::string& caFile) {
  int code = BadInput;
  const std::optional<Setup> setup = SetupOf(options, caFile, code);
  if (!setup) return code;
  const std::filesystem::path netrcFile = netrc::Location();
  if (const std::string problem = netrc::Problem(netrcFile); !problem.empty()) {
    Complain(problem);
    return BadInput;
  }
  std::optional<booklock::ChangeLock> lock;
  if (!options.dryRun) {
    lock.emplace();
    if (!lock->Held()) {
      const int error = lock->Error();
      Complain(LockRefusal(error) + (error == 0 ? "; try the sync again when it has ended" : ""));
      return BadInput;
    }
  }
  const std::optional<std::vector<PhoneRecord>> book = ReadBook();
  if (!book) return BadInput;
  http::Client client(netrcFile, setup->caFile);
  return Syncer(*setup, client).Run(options.dryRun, *book);
}

}  // namespace

int Sync(const Options& options) {
  std::string caFile;
  if (!options.caFile.empty()) caFile = std::filesystem::absolute(options.caFile).string();  // the user's own directory
  const book::InDirectory directory(options.directory);
  if (!directory.Entered()) {
    Complain("cannot use the directory " + options.directory + ": " + directory.Error());
    return BadInput;
  }
  try {
    return SyncHere(options, caFile);
  } catch (const http::Failure& failure) {
    Complain(std::string(failure.what()) + "; the phone book was left as it was");
  } catch (const runtime::RunTimeFailure& failure) {
    book::RemoveScratchFiles();
    dosfile::EraseIfPresent(syncstate::ScratchName);
    dosfile::EraseIfPresent(ConflictsScratch);
    Complain(runtime::ReportText(failure) + "; run the sync again to finish it");
  }
  return BadInput;
}

}  // namespace recport

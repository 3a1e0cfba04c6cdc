// What a sync does, worked out before anything changes: which record is which card, what
// changed on each side since the last sync, and what is carried where.
//
// The phone book keeps no identity in a record, so a record is recognised by its fields:
// the same fields as at the last sync, else the same names, else the same telephone. A
// record whose names and telephone both changed counts as a new record and the old one as
// deleted. An edit beats a deletion on the other side; of two edits the server's card
// wins and the record as it was here is set aside (in the conflicts file).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/phonefile.h"
#include "recport/carddav.h"
#include "recport/syncstate.h"

namespace recport::syncplan {

using syncstate::Entry;
using syncstate::Values;

// A card as fetched, with the record it gives; none when it cannot be read as one.
struct FetchedCard {
  carddav::Card card;
  std::optional<phonefile::PhoneRecord> record;
  std::string problem;  // why it could not be read
};
FetchedCard Read(carddav::Card card);

enum class Change { Same, Changed, Gone };

// How each entry of the state fares on one side; records and hrefs that are new.
struct LocalSides {
  std::vector<Change> change;                 // for each entry
  std::vector<std::size_t> record;            // for each entry: the book's record (Same, Changed)
  std::vector<std::size_t> added;             // records of the book without an entry
};
LocalSides CompareBook(const std::vector<Entry>& entries, const std::vector<phonefile::PhoneRecord>& book);

struct ServerSides {
  std::vector<Change> change;
  std::vector<std::string> added;  // hrefs the state does not know
};
ServerSides CompareServer(const std::vector<Entry>& entries, const carddav::Changes& changes);

// A card to write: a changed record into its card (create false), or a new card.
struct Upload {
  std::string href;
  std::string text;
  std::string etag;  // the version replaced
  bool create = false;
  std::size_t entry = 0;   // in Plan::entries, whose ETag the write sets
  std::size_t record = 0;  // in Plan::book
};

struct Removal {
  std::string href;
  std::string etag;
  Entry entry;  // dropped from the state once the card is gone
};

// What moved, for the summary.
struct Counts {
  int added = 0, changed = 0, deleted = 0;
};

struct Plan {
  std::vector<phonefile::PhoneRecord> book;  // the phone book after the sync
  std::vector<Entry> entries;                // the state after it
  std::vector<Upload> uploads;
  std::vector<Removal> removals;
  std::vector<phonefile::PhoneRecord> setAside;  // local versions that lost a conflict
  std::vector<std::string> skipped;             // cards that give no record, and why
  Counts here, there;
  std::vector<std::string> hereLines, thereLines;  // each change, for a dry run

  bool BookChanges() const { return here.added + here.changed + here.deleted > 0; }
};

// The hrefs whose cards the plan needs: changed or new on the server, and those of records
// changed here (their cards are edited).
std::vector<std::string> CardsNeeded(const std::vector<Entry>& entries, const LocalSides& local,
                                     const ServerSides& server);

// The plan from both sides and the cards fetched (by href). `newUid` gives the UID of each
// new card; `newHref` its href.
struct Inputs {
  const std::vector<Entry>& entries;
  const std::vector<phonefile::PhoneRecord>& book;
  const LocalSides& local;
  const ServerSides& server;
  const std::map<std::string, FetchedCard>& cards;
};
Plan MakePlan(const Inputs& inputs, const std::function<std::string()>& newUid,
              const std::function<std::string(const std::string&)>& newHref);

// A card that changed meanwhile on the server, found when writing it: the upload's record
// and entry follow the card as of two edits (the record is set aside when it differs).
void FollowServer(Plan& plan, const Upload& upload, const FetchedCard& card);
// A card deleted here that changed meanwhile on the server comes back.
void Restore(Plan& plan, const FetchedCard& card);

// The record's values as a card carries them: without the blanks after them.
Contact CardContactOf(const phonefile::PhoneRecord& record);

// "First Last" of a record, in UTF-8, for messages.
std::string NameOf(const phonefile::PhoneRecord& record);

}  // namespace recport::syncplan

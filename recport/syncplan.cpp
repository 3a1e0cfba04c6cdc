/*
 * Works out a sync as a Plan without touching either side. CompareBook pairs each state entry with
 * a phone-book record, using looser keys pass after pass. CompareServer marks each entry Same,
 * Changed or Gone from the server's change list, and CardsNeeded names the cards to fetch for
 * that. MakePlan then walks every entry, then the server's new cards, then the remaining new
 * records, filling the plan's book, entries, uploads and removals. Planner only holds references
 * to its inputs and to both generators, so it lives only within MakePlan. FollowServer and Restore
 * amend a finished plan while it is being uploaded.
 */
#include "recport/syncplan.h"

#include <algorithm>
#include <utility>

#include "recport/cardedit.h"
#include "recport/charset.h"
#include "recport/vcard.h"

namespace recport::syncplan {
namespace {

using phonefile::PhoneRecord;

std::string FieldOf(const Values& values, Field field) { return values[static_cast<std::size_t>(field)]; }

using Key = std::vector<std::string>;
using KeyOf = Key (*)(const Values&);

Key AllFieldsOf(const Values& values) { return {values.begin(), values.end()}; }
Key NamesOf(const Values& values) { return {FieldOf(values, Field::FirstName), FieldOf(values, Field::LastName)}; }
Key TelephoneOf(const Values& values) { return {FieldOf(values, Field::Telephone)}; }
Key NamesAndTelephoneOf(const Values& values) {
  return {FieldOf(values, Field::FirstName), FieldOf(values, Field::LastName), FieldOf(values, Field::Telephone)};
}

// True when every part is empty, and also for a key with no parts at all.
bool IsBlank(const Key& key) {
  return std::all_of(key.begin(), key.end(), [](const std::string& part) { return part.empty(); });
}

// Pairs the records left with the entries left whose key agrees, first come first paired.
// With `skipBlank`, a record whose key is empty pairs with nothing.
void PairBy(KeyOf keyOf, bool skipBlank, const std::vector<Entry>& entries, const std::vector<PhoneRecord>& book,
            std::vector<std::size_t>& records, LocalSides& sides, Change change) {
  // Entries are pushed from last to first, so popping from the back hands out the earliest entry
  // first. Entries 2 and 5 with one key are stored as [5, 2], and the first matching record takes
  // entry 2.
  std::map<Key, std::vector<std::size_t>> waiting;  // entries by key, last first
  for (std::size_t e = entries.size(); e-- > 0;) {
    // Only entries still unpaired (Gone) and with readable last values take part, so a looser
    // later pass never takes an entry an earlier pass paired.
    if (sides.change[e] == Change::Gone && entries[e].record) waiting[keyOf(*entries[e].record)].push_back(e);
  }
  std::vector<std::size_t> left;
  for (std::size_t r : records) {
    const Key key = keyOf(syncstate::ValuesOf(book[r]));
    // With skipBlank, a record whose names are all empty is not allowed to pair with any entry
    // that also had empty names.
    const auto found = skipBlank && IsBlank(key) ? waiting.end() : waiting.find(key);
    // An empty list means every entry with this key is already taken; the record waits for the
    // next pass.
    if (found == waiting.end() || found->second.empty()) {
      left.push_back(r);
      continue;
    }
    const std::size_t e = found->second.back();
    found->second.pop_back();
    sides.change[e] = change;
    sides.record[e] = r;
  }
  // The records still unpaired go on to the next pass. After the last pass they count as new.
  records = std::move(left);
}

Contact ContactOfValues(const Values& values) {
  PhoneRecord record{};
  for (const FieldInfo& info : Fields()) info.set(record, values[static_cast<std::size_t>(info.field)]);
  return ContactOf(record);
}

// The state entry for a fetched card, with the UID read from its text. It has no values when the
// card gives no record, and TakeEntry later routes such an entry to TakeUnreadable.
Entry EntryOf(const FetchedCard& fetched) {
  return {fetched.card.href, fetched.card.etag, cardedit::UidOf(fetched.card.text),
          fetched.record ? std::optional(syncstate::ValuesOf(*fetched.record)) : std::nullopt};
}

// Only the values the state keeps are compared, so fields outside them never make two records
// differ.
bool SameValues(const PhoneRecord& a, const PhoneRecord& b) { return syncstate::ValuesOf(a) == syncstate::ValuesOf(b); }

// The local version of a record that lost to the server's card goes to the conflicts file.
void SetAside(Plan& plan, const PhoneRecord& record) {
  plan.setAside.push_back(record);
  plan.hereLines.push_back("conflict, the server's card kept: " + NameOf(record));
}

// Builds the plan entry by entry.
class Planner {
 public:
  Planner(const Inputs& inputs, const std::function<std::string()>& newUid,
          const std::function<std::string(const std::string&)>& newHref)
      : in_(inputs), newUid_(newUid), newHref_(newHref) {}

  // The order matters. Entries come first. Server-new cards may then claim new local records, and
  // the records left over become new cards. `added` is a copy because TakeNewCard erases from it.
  Plan Make() {
    for (std::size_t e = 0; e < in_.entries.size(); ++e) TakeEntry(e);
    std::vector<std::size_t> added = in_.local.added;
    for (const std::string& href : in_.server.added) TakeNewCard(href, added);
    for (std::size_t r : added) Create(in_.book[r], "new");
    return std::move(plan_);
  }

 private:
  // Null when the card was not fetched, for instance because it was deleted between the listing
  // and the fetch.
  const FetchedCard* CardAt(const std::string& href) const {
    const auto found = in_.cards.find(href);
    return found == in_.cards.end() ? nullptr : &found->second;
  }

  void Keep(const PhoneRecord& record, Entry entry) {
    plan_.book.push_back(record);
    plan_.entries.push_back(std::move(entry));
  }

  // The count goes through a pointer to member. For example, &Counts::deleted raises
  // plan_.here.deleted and adds "deleted: Ann Lee" to hereLines.
  void Here(int Counts::*count, const PhoneRecord& record, const std::string& what) {
    ++(plan_.here.*count);
    plan_.hereLines.push_back(what + ": " + NameOf(record));
  }
  void There(int Counts::*count, const PhoneRecord& record, const std::string& what) {
    ++(plan_.there.*count);
    plan_.thereLines.push_back(what + ": " + NameOf(record));
  }

  void TakeEntry(std::size_t e) {
    const Entry& entry = in_.entries[e];
    const Change local = in_.local.change[e], server = in_.server.change[e];
    const FetchedCard* card = server == Change::Gone ? nullptr : CardAt(entry.href);
    if (!entry.record) return TakeUnreadable(entry, server, card);
    // A card deleted between the listing and the fetch counts as deleted.
    const bool needsCard = server == Change::Changed || (server == Change::Same && local == Change::Changed);
    if (needsCard && card == nullptr) return TakeEntryGone(e);
    // Local Gone is settled before in_.local.record is read, since a Gone entry's record index is
    // just the initial 0.
    if (local == Change::Gone) return TakeDeletedHere(entry, server, card);
    const PhoneRecord& record = in_.book[in_.local.record[e]];
    if (server == Change::Gone) return TakeDeletedThere(record, local);
    // Same on both sides keeps the old entry unchanged. Server Same with local Changed edits the
    // card. Everything else has the server Changed and goes to TakeBothChanged, where the card
    // wins.
    if (local == Change::Same && server == Change::Same) return Keep(record, entry);
    if (server == Change::Same) return Edit(entry, record, *card);
    TakeBothChanged(entry, record, local, *card);
  }

  void TakeEntryGone(std::size_t e) {
    const Change local = in_.local.change[e];
    // Gone here and its card gone: nothing remains on either side.
    if (local == Change::Gone) return;
    TakeDeletedThere(in_.book[in_.local.record[e]], local);
  }

  void TakeUnreadable(const Entry& entry, Change server, const FetchedCard* card) {
    if (server == Change::Gone) return;
    // An unreadable entry that is unchanged, or whose card could not be fetched, is carried over
    // as it was.
    if (server == Change::Same || card == nullptr) {
      plan_.entries.push_back(entry);
      return;
    }
    // A changed card behind an unreadable entry is handled like a new card with no local
    // candidate. It is then either skipped again or comes in as a new record.
    std::vector<std::size_t> none;
    TakeNewCard(card->card.href, none);
  }

  void TakeDeletedHere(const Entry& entry, Change server, const FetchedCard* card) {
    if (server == Change::Gone) return;  // deleted on both sides
    if (server == Change::Same) {
      plan_.removals.push_back({entry.href, entry.etag, entry});
      There(&Counts::deleted, RecordOfEntry(entry), "deleted");
      return;
    }
    // The card is present here: a Changed server side without a card was already sent to
    // TakeEntryGone.
    Restore(plan_, *card);  // changed there: the edit beats the deletion
  }

  void TakeDeletedThere(const PhoneRecord& record, Change local) {
    if (local == Change::Changed) return Create(record, "new (its card was deleted)");  // the edit beats the deletion
    Here(&Counts::deleted, record, "deleted");
  }

  void TakeBothChanged(const Entry& entry, const PhoneRecord& record, Change local, const FetchedCard& card) {
    // The record stays as it is. The entry takes the card's new ETag but keeps the old values, so
    // the next sync still compares the book against them.
    if (!card.record) {
      plan_.skipped.push_back(card.card.href + ": " + card.problem);
      Keep(record, {entry.href, card.card.etag, entry.uid, entry.record});
      return;
    }
    // The card's values win. Example: local Same with a card whose telephone differs counts as
    // changed here and nothing is set aside. Equal values count nothing.
    if (!SameValues(record, *card.record)) {
      if (local == Change::Changed) SetAside(plan_, record);
      Here(&Counts::changed, *card.record, "changed");
    }
    Keep(*card.record, EntryOf(card));
  }

  void Edit(const Entry& entry, const PhoneRecord& record, const FetchedCard& card) {
    // The card's own text is edited, given the contact as last synced and the record as it is now,
    // rather than written anew.
    const std::string text = cardedit::Edited(card.card.text, ContactOfValues(*entry.record), CardContactOf(record));
    Keep(record, {entry.href, card.card.etag, entry.uid, syncstate::ValuesOf(record)});
    // The indices point at the entry and record just kept, so Upload can store the ETag the write
    // returns and FollowServer can replace the record. The card's ETag makes the write
    // conditional.
    plan_.uploads.push_back({entry.href, text, card.card.etag, false, plan_.entries.size() - 1, plan_.book.size() - 1});
    There(&Counts::changed, record, "changed");
  }

  void Create(const PhoneRecord& record, const std::string& what) {
    const std::string uid = newUid_();
    const std::string href = newHref_(uid);
    // The ETag stays empty until the write returns one.
    Keep(record, {href, "", uid, syncstate::ValuesOf(record)});
    plan_.uploads.push_back({href, cardedit::NewCard(CardContactOf(record), uid), "", true, plan_.entries.size() - 1,
                             plan_.book.size() - 1});
    There(&Counts::added, record, what);
  }

  // A new card: the same contact as a new record here (names and telephone) is paired with
  // it, the card winning; else it comes in as a record.
  void TakeNewCard(const std::string& href, std::vector<std::size_t>& added) {
    const FetchedCard* card = CardAt(href);
    if (card == nullptr) return;
    // An unreadable new card still gets an entry (without values), so the next sync knows its
    // href.
    if (!card->record) {
      plan_.skipped.push_back(href + ": " + card->problem);
      plan_.entries.push_back(EntryOf(*card));
      return;
    }
    const Key key = NamesAndTelephoneOf(syncstate::ValuesOf(*card->record));
    for (auto r = added.begin(); r != added.end(); ++r) {
      const PhoneRecord& record = in_.book[*r];
      // A blank key pairs with nothing. The first new record with the same names and telephone is
      // taken; it is erased at once so it cannot pair twice, and the return follows before the
      // iterator is used again.
      if (IsBlank(key) || NamesAndTelephoneOf(syncstate::ValuesOf(record)) != key) continue;
      if (!SameValues(record, *card->record)) {
        SetAside(plan_, record);
        Here(&Counts::changed, *card->record, "changed");
      }
      Keep(*card->record, EntryOf(*card));
      added.erase(r);
      return;
    }
    Keep(*card->record, EntryOf(*card));
    Here(&Counts::added, *card->record, "new");
  }

  PhoneRecord RecordOfEntry(const Entry& entry) const {
    PhoneRecord record{};
    // Blanking first gives fields outside Fields() their blank value before the entry's values are
    // set.
    phonefile::BlankAllFields(record);
    for (const FieldInfo& info : Fields()) info.set(record, (*entry.record)[static_cast<std::size_t>(info.field)]);
    return record;
  }

  const Inputs& in_;
  // References to the caller's functions, which outlive the Planner built inside MakePlan.
  const std::function<std::string()>& newUid_;
  const std::function<std::string(const std::string&)>& newHref_;
  Plan plan_;
};

}  // namespace

Contact CardContactOf(const PhoneRecord& record) { return ContactOfValues(syncstate::ValuesOf(record)); }

FetchedCard Read(carddav::Card card) {
  FetchedCard fetched{std::move(card), std::nullopt, ""};
  const ReadResult read = vcard::ReadCards(fetched.card.text);
  if (read.error) {
    fetched.problem = "line " + std::to_string(read.error->line) + ": " + read.error->message;
  } else if (read.contacts.size() != 1) {
    fetched.problem = "it holds " + std::to_string(read.contacts.size()) + " cards";
  } else {
    fetched.record = RecordOf(read.contacts.front()).record;
  }
  return fetched;
}

LocalSides CompareBook(const std::vector<Entry>& entries, const std::vector<PhoneRecord>& book) {
  // Every entry starts Gone with record 0, until a pass pairs it.
  LocalSides sides{std::vector<Change>(entries.size(), Change::Gone), std::vector<std::size_t>(entries.size(), 0), {}};
  std::vector<std::size_t> records(book.size());
  for (std::size_t r = 0; r < book.size(); ++r) records[r] = r;
  // An exact match marks the entry Same. Then names alone, then telephone alone, mark it Changed.
  // A record whose telephone changed but whose names did not pairs in the second pass.
  PairBy(AllFieldsOf, false, entries, book, records, sides, Change::Same);
  PairBy(NamesOf, true, entries, book, records, sides, Change::Changed);
  PairBy(TelephoneOf, true, entries, book, records, sides, Change::Changed);
  sides.added = std::move(records);
  return sides;
}

ServerSides CompareServer(const std::vector<Entry>& entries, const carddav::Changes& changes) {
  // A full listing means any entry not listed is Gone. An incremental one leaves untouched entries
  // Same.
  ServerSides sides{std::vector<Change>(entries.size(), changes.full ? Change::Gone : Change::Same), {}};
  std::map<std::string, std::size_t> byHref;
  for (std::size_t e = 0; e < entries.size(); ++e) byHref.emplace(entries[e].href, e);
  for (const carddav::Member& member : changes.present) {
    const auto found = byHref.find(member.href);
    if (found == byHref.end()) {
      sides.added.push_back(member.href);
    } else {
      // An empty ETag gives nothing to compare, so the card counts as changed.
      const bool changed = member.etag.empty() || member.etag != entries[found->second].etag;
      sides.change[found->second] = changed ? Change::Changed : Change::Same;
    }
  }
  // Removals are applied last, so a href listed both as present and as removed ends Gone.
  for (const std::string& href : changes.removed) {
    if (const auto found = byHref.find(href); found != byHref.end()) sides.change[found->second] = Change::Gone;
  }
  return sides;
}

std::vector<std::string> CardsNeeded(const std::vector<Entry>& entries, const LocalSides& local,
                                     const ServerSides& server) {
  std::vector<std::string> hrefs = server.added;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const bool changedThere = server.change[e] == Change::Changed;
    // A card is needed for a local edit only when the server side is Same; a Changed card is
    // already included, and a Gone one needs none.
    const bool editedHere = server.change[e] == Change::Same && local.change[e] == Change::Changed;
    if (changedThere || editedHere) hrefs.push_back(entries[e].href);
  }
  return hrefs;
}

Plan MakePlan(const Inputs& inputs, const std::function<std::string()>& newUid,
              const std::function<std::string(const std::string&)>& newHref) {
  return Planner(inputs, newUid, newHref).Make();
}

void FollowServer(Plan& plan, const Upload& upload, const FetchedCard& card) {
  // The record is a reference into plan.book, and the throw comes before anything is changed.
  PhoneRecord& record = plan.book[upload.record];
  if (!card.record) throw http::Failure("the card " + upload.href + " changed meanwhile and cannot be read; " + card.problem);
  if (!SameValues(record, *card.record)) {
    SetAside(plan, record);
    ++plan.here.changed;
    record = *card.record;
  }
  // The entry now carries the card's href, ETag, UID and values, so the next sync compares against
  // the server's version.
  plan.entries[upload.entry] = EntryOf(card);
}

void Restore(Plan& plan, const FetchedCard& card) {
  if (!card.record) {
    plan.skipped.push_back(card.card.href + ": " + card.problem);
    plan.entries.push_back(EntryOf(card));
    return;
  }
  plan.book.push_back(*card.record);
  plan.entries.push_back(EntryOf(card));
  ++plan.here.added;
  plan.hereLines.push_back("back (changed on the server after it was deleted here): " + NameOf(*card.record));
}

std::string NameOf(const PhoneRecord& record) {
  const auto values = syncstate::ValuesOf(record);
  // The first two values are shown as the name, joined by a space only when both are present:
  // "Ann" and "" give "Ann", and both empty give "(no name)".
  const std::string first = charset::ToUtf8(values[0]);
  const std::string last = charset::ToUtf8(values[1]);
  const std::string name = first.empty() || last.empty() ? first + last : first + " " + last;
  return name.empty() ? "(no name)" : name;
}

}  // namespace recport::syncplan

// The lookup of a record by last name or number behind FindRecord: the index is checked
// against the data file, and the answer is found by binary search over the data file's last
// names, which lie mapped in memory. The check's verdict is kept with both files' identity
// (device, inode, size, modification and change times), so a key costs two stat calls and
// a search while neither file changes; any change, a replacement by rename or a write in
// place, makes the next lookup check again.
#pragma once

#include <optional>
#include <string_view>

#include "common/phonefile.h"
#include "platform/fileidentity.h"

namespace namelookup {

struct Answer {
  phonefile::RecordNumber found;  // indexfile::NoMatch when nothing is found
  // The data file the answer is a number of.
  std::optional<fileidentity::Identity> book;
  // The data or the index file is missing: there is no answer.
  bool filesMissing;
};

// A record number (digits, no leading zero) within the record count finds that record,
// whatever the names hold; any other text finds the first record, in data-file order, whose
// last name begins with it (after word capitalisation). A missing data or index file gives
// no answer; an index out of step is rebuilt when no other program holds the lock, and is
// never followed.
Answer Find(std::string_view text);

// Checks the index now, while the program waits for the user, so that the lookup that
// follows finds the verdict kept and answers at once. Nothing is shown and nothing ends the
// program here: a missing or unreadable file is left for the lookup to report. Files that
// were checked as they stand are not checked again, but for files written just before the
// check: those are checked once more when they have settled, so their verdict can be kept.
void CheckAhead();

// For the user's pauses in a key wait: lets go of a book another program replaced once a
// lookup has answered in the new one, then checks ahead. Letting go of the last hold on a
// large replaced file frees it, which takes long: the key must not wait for it.
void WhileIdle();

// The next lookup checks the index again, whatever the files' identities say.
void Forget();

}  // namespace namelookup

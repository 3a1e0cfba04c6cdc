// The record prompt of the delete, edit and search screens: a framed screen that shows the
// record count, takes a last name or a record number, looks it up in the index and says so
// when nothing is found; and the reports of a lookup on the screen.
#pragma once

#include <optional>
#include <string_view>

#include "common/fieldedit.h"
#include "common/phonefile.h"

namespace recordprompt {

// How each screen asks for a record.
struct Prompt {
  std::string_view title;   // centred on row 1
  std::string_view text;    // at (8,13)
  int enterColumn;          // where the prompt's word ENTER stands
  fieldedit::CharSet accepted;
};
const Prompt& DeletePrompt();
const Prompt& EditPrompt();
const Prompt& SearchPrompt();

// Asks until a record is found and returns its number, with `data` open on the data file.
// Esc, a missing or empty data file and a missing index end the program.
phonefile::RecordNumber AskForRecord(const Prompt& prompt, phonefile::DataFile& data);

// The record a lookup found; a lookup without an answer (the data or index file missing)
// ends the program through the critical-error box.
phonefile::RecordNumber FoundOrReport(const std::optional<phonefile::RecordNumber>& found);

// Shows the picture, then checks the index while the program waits for the user's key, so
// that the lookup the key asks for answers at once even in a large phone book. Failures are
// left for the lookup to report.
void CheckIndexAhead();

}  // namespace recordprompt

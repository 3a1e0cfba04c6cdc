// The delete and edit screens begin alike: the user names a record, sees it on the record
// card and confirms it.
#pragma once

#include "common/recordprompt.h"
#include "common/phonefile.h"

namespace recedit {

// Asks for a record, reads it into the record buffer and shows it on a card at row 3 in
// white values on cardColour; the data file is left open.
phonefile::RecordNumber PickRecord(const recordprompt::Prompt& prompt, phonefile::DataFile& data, int cardColour,
                                   int labelColour);

// Waits for the answer to the question on the screen; No closes the data file and the
// colour file and ends the program with nothing changed.
void EndUnlessConfirmed(phonefile::DataFile& data);

}  // namespace recedit

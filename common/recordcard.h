// One record in full on a framed card 80 columns wide and 16 rows high.
#pragma once

#include "common/phonefile.h"

namespace recordcard {

// Shows the record buffer as record `number` on a card whose top row is `top`: labels in
// labelColour, values in valueColour, both on bg.
void ShowRecordCard(phonefile::RecordNumber number, int top, int style, int bg, int valueColour, int labelColour);

}  // namespace recordcard

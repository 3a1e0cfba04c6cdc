// The colour settings file VELDCOL.ORS, written by the menu shell and only read here: the
// colour of slot k is the first 16-bit word of its 24-byte record.
#pragma once

namespace colours {

// Opens the colour file for the rest of the run (or until CloseColourFile); false when it
// cannot be opened.
bool OpenColourFile();
void CloseColourFile();

// The colour value of slot k (1-based), read from the file at every call so that the
// shell's latest choice shows. A slot beyond the end of the file ends the program with
// run-time error 100.
int ReadColorSlot(int k);

}  // namespace colours

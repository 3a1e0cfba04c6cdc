// The colour file VELDCOL.ORS as the menu writes it: 24-byte records, the colour of slot k
// in the first two bytes of record k (low byte first). The programs read slots 13 to 17;
// record 18 carries the menu's mark, so it knows the files it wrote. Every other byte of a
// file is kept as it was.
#pragma once

#include <array>
#include <string_view>

namespace colourfile {

inline constexpr std::string_view FileName = "VELDCOL.ORS";
constexpr int RecordSize = 24;
constexpr int SlotsRead = 17;  // the last slot a program reads

// The five colours the programs read, in the order of their slots 13 to 17.
enum Setting { HelpBackground, HelpText, EntryBackground, ListBackground, ListText, SettingCount };
using Colours = std::array<int, SettingCount>;

constexpr int SlotOf(int setting) { return 13 + setting; }

// How many of the sixteen colours a setting takes: a background only the eight dark ones,
// as a bright one would set the blink bit where a screen writes it directly and make its
// whole text blink.
int ColoursOffered(int setting);
bool Allows(int setting, int colour);

Colours DefaultColours();

enum class Condition {
  Missing,     // no file yet
  Ours,        // written by the menu
  Foreign,     // complete, but not written by the menu
  TooShort,    // fewer than 17 records: a program would stop reading it
  Unreadable,  // cannot be opened or read
};

struct State {
  Condition condition;
  // The file's colours where it holds allowed ones, the defaults elsewhere.
  Colours colours;
  int error;  // the operating system's error code when unreadable
};

// Looks at the colour file in the current directory.
State Inspect();

// Puts the colours and the mark into the file (creating it when missing), written beside it
// and renamed over it so that a failure leaves the old one whole. 0, or the operating
// system's error code; EBUSY while another program holds the phone book's lock.
int Write(const Colours& colours);

}  // namespace colourfile

#include "common/colours.h"

#include <array>
#include <cstdint>

#include "common/phonefile.h"
#include "platform/dosfile.h"

namespace colours {
namespace {

constexpr int SlotSize = 24;

dosfile::RecordFile colourFile(phonefile::ColourFileName, SlotSize);

}  // namespace

// Only read: a colour file the user may not write (read-only, or another user's) serves as well.
bool OpenColourFile() { return colourFile.OpenForReading(); }

void CloseColourFile() { colourFile.Close(); }

int ReadColorSlot(int k) {
  std::array<std::uint8_t, SlotSize> slot{};
  colourFile.Seek(k - 1);
  colourFile.Read(slot.data());
  // A 16-bit signed word, low byte first, as the shell stores it.
  return static_cast<std::int16_t>(slot[0] | (slot[1] << 8));
}

}  // namespace colours

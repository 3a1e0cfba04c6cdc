#include "veldorin/colourfile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/booklock.h"
#include "platform/dosfile.h"
#include "platform/disk.h"
#include "platform/fdio.h"
#include "platform/filereplace.h"
#include "platform/pccolours.h"

namespace colourfile {
namespace {

using namespace pccolour;

constexpr int MarkRecord = 18;
constexpr std::string_view Mark = "veldorin colour file";
constexpr std::string_view NewFileName = "VELDCOL.NEW";

std::size_t OffsetOf(int record) { return static_cast<std::size_t>(record - 1) * RecordSize; }

// A 16-bit signed word, low byte first, as the programs read it.
int SlotValue(const std::string& bytes, int slot) {
  const std::size_t at = OffsetOf(slot);
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(low | (high << 8));
}

void SetSlot(std::string& bytes, int slot, int colour) {
  const std::size_t at = OffsetOf(slot);
  bytes[at] = static_cast<char>(colour & 0xFF);
  bytes[at + 1] = static_cast<char>((colour >> 8) & 0xFF);
}

bool HasMark(const std::string& bytes) {
  return bytes.size() >= OffsetOf(MarkRecord + 1) && bytes.compare(OffsetOf(MarkRecord), Mark.size(), Mark) == 0;
}

void SetMark(std::string& bytes) {
  std::string record(Mark);
  record.resize(RecordSize, '\0');
  bytes.replace(OffsetOf(MarkRecord), RecordSize, record);
}

// The whole file, or the error code; a missing file reads as ENOENT.
struct Contents {
  std::string bytes;
  int error = 0;
};

// A FIFO or a device at the name would hang the read: only a regular file is read.
Contents ReadWhole(const std::string& name) {
  Contents contents;
  const int fd = dosfile::OpenExisting(name, O_RDONLY);
  if (fd < 0) return {{}, errno};
  char buffer[4096];
  for (;;) {
    const ssize_t got = fdio::ReadUpTo(fd, buffer, sizeof buffer);
    if (got < 0) contents.error = errno;
    if (got <= 0) break;
    contents.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  platform::CurrentDisk().Close(fd);
  return contents;
}

// Written beside and renamed over the old file, with its permissions; 0 or the error code.
int Replace(const std::string& name, const std::string& bytes) {
  filereplace::Replacement file(name, std::string(NewFileName));
  if (!file.Open() || !file.Write(bytes)) return errno;
  return file.Finish() == filereplace::Outcome::Replaced ? 0 : errno;
}

bool IsBackground(int setting) {
  return setting == HelpBackground || setting == EntryBackground || setting == ListBackground;
}

}  // namespace

int ColoursOffered(int setting) { return IsBackground(setting) ? 8 : 16; }

bool Allows(int setting, int colour) { return colour >= 0 && colour < ColoursOffered(setting); }

// Calm backgrounds; the list's text is not yellow, which is the colour of its current row.
Colours DefaultColours() { return {Cyan, Black, Blue, Blue, White}; }

State Inspect() {
  const std::string name(FileName);
  const Contents contents = ReadWhole(name);
  if (contents.error == ENOENT) return {Condition::Missing, DefaultColours(), 0};
  if (contents.error != 0) return {Condition::Unreadable, DefaultColours(), contents.error};
  State state{Condition::Foreign, DefaultColours(), 0};
  for (int setting = 0; setting < SettingCount; ++setting) {
    if (contents.bytes.size() < OffsetOf(SlotOf(setting) + 1)) continue;
    const int colour = SlotValue(contents.bytes, SlotOf(setting));
    if (Allows(setting, colour)) state.colours[setting] = colour;
  }
  if (contents.bytes.size() < OffsetOf(SlotsRead + 1)) {
    state.condition = Condition::TooShort;
  } else if (HasMark(contents.bytes)) {
    state.condition = Condition::Ours;
  }
  return state;
}

int Write(const Colours& colours) {
  // One writer in the phone book's folder at a time, as everywhere in the system.
  const booklock::ChangeLock lock;
  if (!lock.Held()) return lock.Error() != 0 ? lock.Error() : EBUSY;
  const std::string name(FileName);
  Contents contents = ReadWhole(name);
  if (contents.error != 0 && contents.error != ENOENT) return contents.error;
  std::string& bytes = contents.bytes;
  bytes.resize(std::max(bytes.size(), OffsetOf(MarkRecord + 1)), '\0');
  for (int setting = 0; setting < SettingCount; ++setting) SetSlot(bytes, SlotOf(setting), colours[setting]);
  SetMark(bytes);
  return Replace(name, bytes);
}

}  // namespace colourfile

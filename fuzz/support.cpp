/*
 * Helpers the fuzz targets share: an empty per-process scratch directory on request, a headless
 * Screen that records every picture and feeds scripted keys, program runs with standard output and
 * standard error sent to /dev/null, builders of phone book files, and checks that abort on a
 * broken promise. StartHeadless installs the clock and screen back ends before modules start. The
 * screen it returns collects the pictures that RequireNoControlBytesReachTheTerminal paints with
 * two painters shared across inputs.
 */
#include "fuzz/support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/runtime.h"
#include "platform/terminal/frame.h"
#include "platform/video.h"

namespace fuzzsupport {
namespace {

// The process id in the name keeps fuzzing processes running side by side out of each other's
// directories; /dev/shm is preferred when it exists.
std::filesystem::path ScratchRoot() {
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base = std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
  return base / ("phonebook-fuzz-" + std::to_string(::getpid()));
}

// Control strings that are plain text: any control byte in the output came from a cell.
std::string ReadableFill(const std::string& capability, long first, long second) {
  // The numbers are written as plain digits between the capability and a closing ">", so
  // ReadableFill("<ech", 5, 3) gives "<ech5,3>".
  return capability + std::to_string(first) + "," + std::to_string(second) + ">";
}

// Every control string here is printable text, so the painter's own output adds no control bytes
// and any that HoldsControlCharacter finds came from cell contents.
frame::Controls ReadableControls() {
  frame::Controls controls;
  controls.clear = "<clear>";
  controls.clearToEnd = "<el>";
  controls.eraseChars = "<ech";
  controls.reset = "<reset>";
  controls.bold = "<bold>";
  controls.dim = "<dim>";
  controls.blink = "<blink>";
  controls.underline = "<ul>";
  controls.reverse = "<rev>";
  controls.enterLines = "<lines>";
  controls.exitLines = "<text>";
  controls.lineChars = "jjkkllmmnnqqttuuvvwwxx``aa00";
  controls.showCursor = "<show>";
  controls.hideCursor = "<hide>";
  controls.moveTo = "<move";
  controls.toColumn = "<column";
  controls.foreground = "<fg";
  controls.background = "<bg";
  controls.deleteLines = "<dl";
  controls.insertLines = "<il";
  controls.backColourErase = true;
  controls.fill = ReadableFill;
  return controls;
}

// C0 codes below 0x20, DEL at 0x7F and the C1 range 0x80-0x9F.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// Decodes UTF-8 as the terminal would; a malformed sequence counts as a control byte.
bool HoldsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length; continuation bytes 0x80-0xBF and the leads 0xC0 and
    // 0xC1 give 0, which is reported as a control.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return true;
    // Keeps the payload bits of the lead, masking with 0x1F, 0x0F or 0x07 for lengths 2, 3 or 4:
    // for C3 A9, 0xC3 & 0x1F = 3 and (3 << 6) | 0x29 = 0xE9, not a control, while C2 85 decodes to
    // 0x85, a C1 control.
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // A byte not of the form 10xxxxxx cuts the sequence short.
      if ((next & 0xC0) != 0x80) return true;
      code = (code << 6) | (next & 0x3F);
    }
    if (IsControl(code)) return true;
    i += length;
  }
  return false;
}

void RequirePaintedCleanly(const Screen& screen, frame::Painter& painter) {
  // The painters are static and shared by every input, so Forget runs before this screen's
  // pictures are painted in the order they were shown.
  painter.Forget();
  for (const video::Memory& picture : screen.Pictures()) {
    const std::string bytes = painter.Update(picture, true, {true, 1, 1}, video::Columns, video::Rows);
    Require(!HoldsControlCharacter(bytes), "no cell reaches the terminal as a control character");
  }
}

}  // namespace

// A view over the fuzzer's buffer, not a copy: it is valid only as long as data is.
std::string_view BytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void EnterEmptyScratchDirectory() {
  static const std::filesystem::path root = ScratchRoot();
  // Moving to the root first means the directory being removed is never the current one.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::filesystem::current_path(root);
  // The static initialiser runs once per process, so the exit handler that removes root is
  // registered only once however often this is called.
  static const bool removedAtExit = [] {
    std::atexit([] { std::filesystem::remove_all(root); });
    return true;
  }();
  (void)removedAtExit;
}

int Screen::ReadKey() {
  // The picture is recorded before the script is checked, so the screen that waited for a key is
  // kept even when the keys have run out.
  Show();
  if (keys_.empty()) throw headless::OutOfKeys{};
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

Screen& StartHeadless(const std::vector<int>& keys) {
  // Clock and screen go in first and modules start only after video::Reset, so whatever start-up
  // reads from the clock or video memory is already in place.
  platform::Clocks::Install(std::make_unique<headless::Clock>(headless::DefaultToday));
  auto screen = std::make_unique<Screen>(keys);
  // The reference stays valid until the next Install of a screen replaces and destroys this one.
  Screen& installed = *screen;
  platform::Screen::Install(std::move(screen));
  video::Reset();
  launch::StartModules();
  return installed;
}

int RunProgram(const std::function<void()>& body) {
  // The run time's reports go to standard output; millions of them say nothing here.
  static std::FILE* const silenced = std::freopen("/dev/null", "w", stdout);
  Require(silenced != nullptr, "standard output can be silenced");
  try {
    return runtime::RunProgram(body);
  } catch (const headless::OutOfKeys&) {
    // OutOfKeys thrown from Screen::ReadKey ends the run here.
    return -1;
  }
}

int RunWithoutComplaints(const std::function<int()>& run) {
  // Flushing first sends anything already buffered to the real standard error before descriptor 2
  // is pointed at /dev/null.
  std::fflush(stderr);
  const int standardError = ::dup(STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  Require(standardError >= 0 && nowhere >= 0 && ::dup2(nowhere, STDERR_FILENO) >= 0, "standard error can be silenced");
  ::close(nowhere);
  const int result = run();
  // Flushed again so the body's complaints land in /dev/null rather than after the real standard
  // error is restored.
  std::fflush(stderr);
  ::dup2(standardError, STDERR_FILENO);
  ::close(standardError);
  return result;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  // Truncates an existing file; a failed open or write goes unreported.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // A file that cannot be opened reads as the empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& name) { return std::filesystem::exists(name); }

std::string BookOf(const std::vector<std::string>& lastNames) {
  std::string bytes;
  for (const std::string& name : lastNames) {
    phonefile::PhoneRecord record{};
    // All fields are blanked first and only the two names set; the record's raw bytes, sizeof
    // record of them, are then appended in order.
    phonefile::BlankAllFields(record);
    record.LastName.Assign(name);
    record.FirstName.Assign("Ann");
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

std::vector<std::string> RecordsAsSet(std::string_view dataFile) {
  std::vector<std::string> records;
  // Only whole records are taken: a file of 2.5 records yields 2 strings; duplicates are kept, so
  // files compare as multisets.
  for (std::size_t at = 0; at + phonefile::RecordSize <= dataFile.size(); at += phonefile::RecordSize) {
    records.emplace_back(dataFile.substr(at, phonefile::RecordSize));
  }
  std::sort(records.begin(), records.end());
  return records;
}

std::string IndexFor(std::string_view dataFile) {
  std::string index;
  phonefile::PhoneRecord record;
  for (std::size_t at = 0; at + phonefile::RecordSize <= dataFile.size(); at += phonefile::RecordSize) {
    std::copy_n(dataFile.data() + at, phonefile::RecordSize, reinterpret_cast<char*>(&record));
    // Record numbers start at 1: the record at offset 2 * RecordSize gets number 3.
    index += indexfile::IndexLine(static_cast<phonefile::RecordNumber>(at / phonefile::RecordSize + 1), record.LastName.View());
    index += "\r\n";
  }
  return index;
}

void WriteGoodColourFile() {
  constexpr int Slots = 20;
  std::string bytes(Slots * 24, '\0');
  // Each slot is 24 bytes whose first byte is 1 + k % 15, so slots 0-14 get 1-15 and slot 15
  // starts again at 1; every other byte stays zero.
  for (int k = 0; k < Slots; ++k) bytes[static_cast<std::size_t>(k) * 24] = static_cast<char>(1 + k % 15);
  WriteFile("VELDCOL.ORS", bytes);
}

void Require(bool holds, std::string_view promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(promise.size()), promise.data());
  // abort rather than exit, so the fuzzer treats the input as a crash and keeps it.
  std::abort();
}

void RequireNoControlBytesReachTheTerminal(const Screen& screen) {
  // Built once per process with the readable control strings and sixteen colours; the last
  // argument is the Unicode setting, so the same pictures are checked both ways.
  static frame::Painter withUnicode(ReadableControls(), palette::Mode::Sixteen, true);
  static frame::Painter withoutUnicode(ReadableControls(), palette::Mode::Sixteen, false);
  RequirePaintedCleanly(screen, withUnicode);
  RequirePaintedCleanly(screen, withoutUnicode);
}

}  // namespace fuzzsupport

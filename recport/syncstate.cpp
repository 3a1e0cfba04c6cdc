/*
 * Keeps the sync state as a text file: a fixed header line, then one line per value, each a kind
 * word and its fields joined by tabs, with every field percent-escaped. Read checks the header,
 * splits each line and sorts it by kind into a State. Write emits the same layout into a scratch
 * file and renames that over the old one.
 */
#include "recport/syncstate.h"

#include <cerrno>

#include "platform/dosfile.h"
#include "platform/filereplace.h"

namespace recport::syncstate {
namespace {

constexpr std::string_view Header = "recport sync state 1";
constexpr char Separator = '\t';

// Only upper-case hex digits count, the ones Escaped writes; "%0a" makes Unescaped fail.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Tabs, line ends and other control bytes, and "%" itself, as %XX: one line per entry.
std::string Escaped(std::string_view text) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string escaped;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // Example: a tab (0x09) becomes %09 and "%" becomes %25, so no field ever holds a raw tab or
    // line end.
    if (byte < 0x20 || byte == 0x7F || ch == '%') {
      escaped += '%';
      escaped += Digits[byte >> 4];
      escaped += Digits[byte & 15];
    } else {
      escaped += ch;
    }
  }
  return escaped;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      plain += text[i];
      continue;
    }
    // A "%" needs two hex digits after it; a trailing "%" or "%4" fails the whole line.
    if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0) return std::nullopt;
    plain += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
    i += 2;
  }
  return plain;
}

std::optional<std::vector<std::string>> Split(std::string_view line) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    // With no tab left, end is npos and substr takes the rest: "a\tb" gives ["a", "b"], and an
    // empty line gives one empty part.
    const std::size_t end = line.find(Separator, start);
    const std::optional<std::string> part = Unescaped(line.substr(start, end - start));
    if (!part) return std::nullopt;
    parts.push_back(*part);
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string LineOf(const std::vector<std::string>& parts) {
  std::string line;
  // Tabs go only between parts, so Split returns exactly as many parts as were written.
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : std::string(1, Separator)) + Escaped(parts[i]);
  return line;
}

std::string RightTrimmed(std::string_view text) {
  // Only spaces are cut; an all-blank field gives npos here and becomes empty.
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// A card line: "card", href, ETag, UID, then the eleven fields or none.
bool TakeCard(const std::vector<std::string>& parts, State& state) {
  // A card line has exactly 4 parts or 4 + FieldCount; any other count marks the line damaged.
  if (parts.size() != 4 && parts.size() != 4 + FieldCount) return false;
  Entry entry{parts[1], parts[2], parts[3], std::nullopt};
  if (parts.size() > 4) {
    entry.record.emplace();
    for (std::size_t k = 0; k < FieldCount; ++k) (*entry.record)[k] = parts[4 + k];
  }
  state.entries.push_back(std::move(entry));
  return true;
}

bool TakeLine(const std::vector<std::string>& parts, State& state) {
  // Split always yields at least one part, so front() exists; a repeated kind overwrites the
  // earlier value.
  const std::string& kind = parts.front();
  if (kind == "card") return TakeCard(parts, state);
  if (parts.size() != 2) return false;
  if (kind == "url") state.url = parts[1];
  else if (kind == "given-url") state.givenUrl = parts[1];
  else if (kind == "ca-file") state.caFile = parts[1];
  else if (kind == "sync-token") state.syncToken = parts[1];
  else if (kind == "ctag") state.ctag = parts[1];
  else return false;
  return true;
}

}  // namespace

Values ValuesOf(const phonefile::PhoneRecord& record) {
  Values values;
  for (const FieldInfo& info : Fields()) values[static_cast<std::size_t>(info.field)] = RightTrimmed(info.get(record));
  return values;
}

std::optional<State> Read(std::string& damage) {
  dosfile::TextFile file(FileName);
  damage.clear();
  if (!file.OpenRead()) {
    // A missing file is no damage: nullopt with `damage` empty means there is no state yet.
    if (file.LastError() != ENOENT) damage = std::string(FileName) + " cannot be read";
    return std::nullopt;
  }
  std::string line;
  if (!file.ReadLine(line) || line != Header) {
    damage = std::string(FileName) + " is no sync state of recport";
    return std::nullopt;
  }
  State state;
  for (int number = 2; file.ReadLine(line); ++number) {
    const std::optional<std::vector<std::string>> parts = Split(line);
    if (!parts || !TakeLine(*parts, state)) {
      damage = std::string(FileName) + " is damaged at line " + std::to_string(number);
      return std::nullopt;
    }
  }
  return state;
}

bool Write(const State& state) {
  dosfile::TextFile file(ScratchName);
  // The scratch file takes the permissions of the file it will replace.
  file.CreateScratch(filereplace::PermissionsOf(FileName));
  file.WriteLine(Header);
  file.WriteLine(LineOf({"url", state.url}));
  // Empty values are left out; Read leaves the matching members empty, so they come back
  // unchanged.
  if (!state.givenUrl.empty()) file.WriteLine(LineOf({"given-url", state.givenUrl}));
  if (!state.caFile.empty()) file.WriteLine(LineOf({"ca-file", state.caFile}));
  if (!state.syncToken.empty()) file.WriteLine(LineOf({"sync-token", state.syncToken}));
  if (!state.ctag.empty()) file.WriteLine(LineOf({"ctag", state.ctag}));
  for (const Entry& entry : state.entries) {
    std::vector<std::string> parts = {"card", entry.href, entry.etag, entry.uid};
    if (entry.record) parts.insert(parts.end(), entry.record->begin(), entry.record->end());
    file.WriteLine(LineOf(parts));
  }
  // The scratch file is committed and closed before the rename, so FileName is reached only once
  // every line is written.
  file.Commit();
  file.Close();
  return dosfile::Rename(ScratchName, FileName);
}

}  // namespace recport::syncstate

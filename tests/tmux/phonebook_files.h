// Phone book files for the programs the tmux tests start: a directory of their own, fields
// as stored, a colour file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace phonebookfiles {

// A field as stored: the length byte, the text, blanks to its width.
inline std::string StoredField(const std::string& text, std::size_t width) {
  return static_cast<char>(text.size()) + text + std::string(width - text.size(), ' ');
}

// VELDCOL.ORS of 17 slots; the listed slots (1-based) hold their colour, the others 0.
inline void WriteColourFile(const std::filesystem::path& directory, const std::map<int, int>& slots) {
  std::string bytes(17 * 24, '\0');
  for (const auto& [slot, colour] : slots) bytes[static_cast<std::size_t>(slot - 1) * 24] = static_cast<char>(colour);
  std::ofstream(directory / "VELDCOL.ORS", std::ios::binary) << bytes;
}

// A directory for one test's files, removed with it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace phonebookfiles

/*
 * Finds where the phone book lives and where its programs are. The data directory comes from the
 * environment through a supplied reader and is created part by part; program lookup walks the
 * menu's own directory, then the absolute PATH entries.
 */
#include "veldorin/places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace places {
namespace {

namespace fs = std::filesystem;

constexpr mode_t PrivateDirectoryMode = 0700;
constexpr std::string_view DirectoryName = "veldorin";

bool IsSetAndAbsolute(const char* value) { return value != nullptr && value[0] == '/'; }

bool IsExecutableFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

// A relative or empty setting is to be ignored, as the base directory rules say.
std::optional<fs::path> DefaultDataDirectory(const Environment& environment) {
  if (const char* dataHome = environment("XDG_DATA_HOME"); IsSetAndAbsolute(dataHome)) {
    return fs::path(dataHome) / DirectoryName;
  }
  if (const char* home = environment("HOME"); IsSetAndAbsolute(home)) {
    return fs::path(home) / ".local" / "share" / DirectoryName;
  }
  return std::nullopt;
}

std::error_code MakeDataDirectory(const fs::path& directory) {
  fs::path partial;
  // Each leading part is created in turn, starting at "/" for an absolute path; EEXIST is passed
  // over so existing parents are kept, and any other error stops at the part that failed.
  for (const fs::path& part : directory) {
    partial /= part;
    if (::mkdir(partial.c_str(), PrivateDirectoryMode) != 0 && errno != EEXIST) {
      return {errno, std::generic_category()};
    }
  }
  std::error_code error;
  // EEXIST is also returned for an existing file of that name, so the whole path is checked to be
  // a directory.
  if (!fs::is_directory(directory, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
  return error;
}

fs::path OwnDirectory() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

std::vector<fs::path> ProgramDirectories(const fs::path& ownDirectory, const char* path) {
  std::vector<fs::path> directories;
  if (!ownDirectory.empty()) directories.push_back(ownDirectory);
  const std::string entries = path == nullptr ? "" : path;
  std::size_t start = 0;
  // The <= lets the last entry be visited: "/bin::/usr/bin" yields /bin and /usr/bin, the empty
  // middle entry failing IsSetAndAbsolute, and an empty PATH yields nothing more.
  while (start <= entries.size()) {
    std::size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    const std::string entry = entries.substr(start, end - start);
    if (IsSetAndAbsolute(entry.c_str())) directories.emplace_back(entry);
    start = end + 1;
  }
  return directories;
}

std::optional<fs::path> FindProgram(std::string_view name, const std::vector<fs::path>& directories) {
  for (const fs::path& directory : directories) {
    const fs::path candidate = directory / name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace places

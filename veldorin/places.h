// Where the menu keeps the phone book, and where it finds the programs it starts.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace places {

// Reads an environment variable: nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// $XDG_DATA_HOME/veldorin, else ~/.local/share/veldorin; nothing when no home is known.
std::optional<std::filesystem::path> DefaultDataDirectory(const Environment& environment);

// Creates the directory and whatever of its parents is missing, the new ones readable by
// the user alone (a phone book is private); no error when it already exists.
std::error_code MakeDataDirectory(const std::filesystem::path& directory);

// The directory of the running program; empty when it cannot be told.
std::filesystem::path OwnDirectory();

// Where the programs are looked for, in order: beside the menu itself, then each directory
// of PATH. A relative PATH entry would look in the phone book's directory, where a file of
// a program's name is none of ours, so those are left out.
std::vector<std::filesystem::path> ProgramDirectories(const std::filesystem::path& ownDirectory, const char* path);

// The first executable file of that name in the directories.
std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::vector<std::filesystem::path>& directories);

}  // namespace places

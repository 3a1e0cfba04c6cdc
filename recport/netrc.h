// The netrc file that holds the login for the address-book server: curl reads it; recport
// only finds it and makes sure nobody else can read it.
#pragma once

#include <filesystem>
#include <string>

namespace recport::netrc {

// The file NETRC names, else .netrc in the home directory.
std::filesystem::path Location();

// Empty when the file may be used; else why not: missing, or open to other users.
std::string Problem(const std::filesystem::path& file);

}  // namespace recport::netrc

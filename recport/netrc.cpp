#include "recport/netrc.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace recport::netrc {

std::filesystem::path Location() {
  if (const char* named = std::getenv("NETRC"); named != nullptr && named[0] != '\0') return named;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / ".netrc";
}

// A password others may read is no secret: the file must be the user's alone, as ssh
// demands of its keys.
std::string Problem(const std::filesystem::path& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) {
    return "cannot read the login file " + file.string() + ": " + std::strerror(errno) +
           " (it holds a line \"machine HOST login USER password PASSWORD\")";
  }
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return "the login file " + file.string() + " may be read by other users; make it yours alone (chmod 600 " +
           file.string() + ")";
  }
  return "";
}

}  // namespace recport::netrc

// Writes the colour file the menu writes on its first start, with the default colours,
// into the folder named: the build puts it among the files installed for new phone books.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "veldorin/colourfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: default_colours FOLDER\n", stderr);
    return 2;
  }
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "default_colours: cannot enter %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  if (const int error = colourfile::Write(colourfile::DefaultColours())) {
    std::fprintf(stderr, "default_colours: cannot write %s in %s: %s\n", colourfile::FileName.data(), argv[1],
                 std::strerror(error));
    return 1;
  }
  return 0;
}

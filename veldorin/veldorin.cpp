/*
 * Starts the phone book: parses the command line, checks the terminal before touching the file
 * system, creates and enters the data folder, then runs the menu with that folder, the program
 * search list and the home directory. Failures before the menu print one line to standard error
 * and exit with 1; usage errors exit with 2.
 */
#include "veldorin/veldorin.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/launch.h"
#include "platform/runtime.h"
#include "veldorin/menu.h"
#include "veldorin/places.h"
#include "veldorin/status.h"

namespace veldorin {
namespace {

namespace fs = std::filesystem;

constexpr int UsageError = 2;
constexpr std::size_t MessagePathRoom = 200;

constexpr std::string_view Usage =
    "Usage: veldorin [FOLDER]\n"
    "Opens the phone book in FOLDER, or in $XDG_DATA_HOME/veldorin (~/.local/share/veldorin),\n"
    "creating the folder when it is missing.\n";

struct Arguments {
  std::optional<fs::path> folder;
  bool help = false;
  bool wrong = false;
};

Arguments ParseArguments(int argc, char** argv) {
  Arguments arguments;
  bool optionsEnded = false;
  // A second folder, an empty argument or an unknown option marks the call wrong; after "--" a
  // name starting with "-" is taken as the folder, so "veldorin -- -x" opens the folder "-x".
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      arguments.help = true;
    } else if ((!optionsEnded && argument.starts_with('-')) || arguments.folder || argument.empty()) {
      arguments.wrong = true;
    } else {
      arguments.folder = fs::path(argument);
    }
  }
  return arguments;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "veldorin: %s\n", message.c_str());
  return 1;
}

std::string Quoted(const fs::path& path) {
  // No home is passed, so messages show the full path, printable, and one longer than 200 columns
  // as "..." and its last 197 characters.
  return "'" + status::ShownPath(path, nullptr, MessagePathRoom) + "'";
}

// The phone book's folder made the current directory, where the programs find their files.
std::optional<std::string> EnterFolder(const fs::path& folder) {
  if (const std::error_code error = places::MakeDataDirectory(folder)) {
    return "cannot create the folder " + Quoted(folder) + ": " + status::ErrorText(error.value());
  }
  if (::chdir(folder.c_str()) != 0) {
    // errno is copied at once, before building the message calls anything that could change it.
    const int error = errno;
    return "cannot enter the folder " + Quoted(folder) + ": " + status::ErrorText(error);
  }
  return std::nullopt;
}

}  // namespace

int Main(int argc, char** argv) {
  const Arguments arguments = ParseArguments(argc, argv);
  if (arguments.help || arguments.wrong) {
    std::fputs(Usage.data(), arguments.help ? stdout : stderr);
    return arguments.help ? 0 : UsageError;
  }
  // Refused before the folder is made, so that a refused start changes nothing.
  if (const int refused = runtime::RunProgram(launch::RequireUsableTerminal)) return refused;
  const auto environment = [](const char* name) -> const char* { return std::getenv(name); };
  const std::optional<fs::path> folder =
      arguments.folder ? arguments.folder : places::DefaultDataDirectory(environment);
  if (!folder) return Fail("no home folder is known: name the phone book's folder, as in: veldorin FOLDER");
  if (const auto problem = EnterFolder(*folder)) return Fail(*problem);

  std::error_code error;
  const fs::path current = fs::current_path(error);
  // The absolute current directory is shown when it can be read; otherwise the folder as it was
  // given.
  const menu::Settings settings{error ? *folder : current,
                                places::ProgramDirectories(places::OwnDirectory(), std::getenv("PATH")),
                                std::getenv("HOME")};
  launch::InstallTerminalAndClock(menu::QuitLetter);
  return runtime::RunProgram([&] {
    launch::StartModules();
    menu::RunMenu(settings);
  });
}

}  // namespace veldorin

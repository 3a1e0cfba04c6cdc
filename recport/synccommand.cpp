/*
 * Turns the arguments of the sync command into Options, or into a UsageError carrying the first
 * problem met. ParseSyncCommandLine hands each argument to TakeOption along with the shared index,
 * and TakeOption moves that index forward when it consumes a separate value.
 */
#include "recport/synccommand.h"

#include <array>
#include <string_view>

namespace recport {
namespace {

// The options that take a value, and where it goes.
struct ValueOption {
  std::string_view name;
  std::string Options::*value;
};
// Each value option is accepted as "--url=VALUE" or as "--url VALUE". An empty value is refused
// either way, so "--dir=" gives "--dir needs a value".
constexpr std::array<ValueOption, 3> ValueOptions = {{
    {"--url", &Options::url},
    {"--ca-file", &Options::caFile},
    {"--dir", &Options::directory},
}};

// Takes the option at i (and its value); an error message or "".
std::string TakeOption(const std::vector<std::string>& arguments, std::size_t& i, Options& options) {
  const std::string& argument = arguments[i];
  if (argument == "--dry-run") {
    options.dryRun = true;
    return "";
  }
  if (argument == "--help" || argument == "-h") {
    options.command = Command::Help;
    return "";
  }
  for (const ValueOption& option : ValueOptions) {
    const std::string equals = std::string(option.name) + "=";
    if (argument.starts_with(equals)) {
      options.*option.value = argument.substr(equals.size());
    } else if (argument == option.name) {
      if (i + 1 >= arguments.size()) return std::string(option.name) + " needs a value";
      // Advancing i consumes the value, so the loop in ParseSyncCommandLine continues after it.
      options.*option.value = arguments[++i];
    } else {
      continue;
    }
    if ((options.*option.value).empty()) return std::string(option.name) + " needs a value";
    return "";
  }
  // Anything still unmatched is refused: with a leading dash it is an unknown option, otherwise a
  // stray operand.
  return argument.starts_with("-") ? "unknown option " + argument : "sync takes no file (" + argument + ")";
}

}  // namespace

std::variant<Options, UsageError> ParseSyncCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  options.command = Command::Sync;
  // Index 0 is skipped. A --help seen early does not stop the loop, so a later bad argument still
  // gives a usage error.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (std::string error = TakeOption(arguments, i, options); !error.empty()) return UsageError{error};
  }
  return options;
}

}  // namespace recport

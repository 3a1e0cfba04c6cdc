/*
 * Parses the command line and hands the options to the action the command names. A usage error, or
 * a standard exception escaping an action, ends in a complaint and an exit code.
 */
#include "recport/recport.h"

#include <cstdio>
#include <exception>
#include <variant>

#include "recport/actions.h"
#include "recport/messages.h"

namespace recport {

int Run(const std::vector<std::string>& arguments) {
  const std::variant<Options, UsageError> parsed = ParseCommandLine(arguments);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    Complain(usage->message + " (recport --help tells more)");
    return BadUsage;
  }
  const Options& options = std::get<Options>(parsed);
  try {
    switch (options.command) {
      case Command::Export: return Export(options);
      case Command::Import: return Import(options);
      case Command::Find: return Find(options);
      case Command::Sync: return Sync(options);
      // Help breaks out of the switch, so the help text is written after the try block and returns
      // Done.
      case Command::Help: break;
    }
  } catch (const std::exception& failure) {  // no memory, a directory that went away
    Complain(failure.what());
    return BadInput;
  }
  std::fwrite(HelpText().data(), 1, HelpText().size(), stdout);
  return Done;
}

}  // namespace recport

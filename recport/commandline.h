// What the command line asks for.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace recport {

enum ExitCode { Done = 0, BadInput = 1, BadUsage = 2 };

enum class Command { Export, Import, Help };
enum class Format { VCard, Csv };

struct Options {
  Command command = Command::Help;
  Format format = Format::VCard;
  std::string directory = ".";  // of the phone book
  bool dryRun = false;
  std::vector<std::string> files;  // "-" is standard input or output
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

std::string_view HelpText();

}  // namespace recport

// What the command line asks for.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace recport {

enum ExitCode { Done = 0, BadInput = 1, BadUsage = 2 };

enum class Command { Export, Import, Sync, Help };
enum class Format { VCard, Csv };

struct Options {
  Command command = Command::Help;
  Format format = Format::VCard;
  std::string directory = ".";  // of the phone book
  bool dryRun = false;
  std::vector<std::string> files;  // "-" is standard input or output
  std::string url;                 // sync: of the address book, or "" for the one remembered
  std::string caFile;              // sync: a certificate authority trusted besides the system's
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

std::string_view HelpText();

}  // namespace recport

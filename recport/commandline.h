// What the command line asks for.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace recport {

enum ExitCode { Done = 0, BadInput = 1, BadUsage = 2 };

enum class Command { Export, Import, Find, Sync, Help };
enum class Format { VCard, Csv };

struct Options {
  Command command = Command::Help;
  Format format = Format::VCard;
  std::string directory = ".";  // of the phone book
  bool dryRun = false;
  std::vector<std::string> files;  // "-" is standard input or output
  std::string encoding;            // of the files imported, for iconv; empty: UTF-8 or as a byte order mark says
  bool keepDoubles = false;        // import records the phone book already holds
  bool formatGiven = false;        // find: --vcard or --csv instead of one line per record
  std::string url;                 // sync: of the address book, or "" for the one remembered
  std::string caFile;              // sync: a certificate authority trusted besides the system's
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

std::string_view HelpText();

}  // namespace recport

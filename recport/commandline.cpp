/*
 * Turns the program's arguments into Options, or into a UsageError with a one-line message, and
 * holds the help text. The first argument names the command, and sync is handed over whole,
 * command word included, to ParseSyncCommandLine. The other arguments are read left to right:
 * plain words and "-" become files, while options go through TakeOption, which fills Options and
 * counts the format flags. Only after the last argument does CheckCombination judge the whole set
 * against the command. The first fault found is the one reported.
 */
#include "recport/commandline.h"

#include <optional>

#include "recport/synccommand.h"

namespace recport {
namespace {

// Both options take their value either joined by '=' or as the next argument.
constexpr std::string_view DirOption = "--dir";
constexpr std::string_view EncodingOption = "--encoding";

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "export") return Command::Export;
  if (name == "import") return Command::Import;
  if (name == "find") return Command::Find;
  if (name == "help" || name == "--help" || name == "-h") return Command::Help;
  return std::nullopt;
}

// Takes one option, or the value of --dir from the next argument; an error message or "".
std::string TakeOption(const std::vector<std::string>& arguments, std::size_t& i, Options& options,
                       int& formats) {
  // `i` is passed by reference: an option that takes the next argument as its value advances it,
  // so the caller's loop carries on after that value.
  const std::string& argument = arguments[i];
  if (argument == "--vcard" || argument == "--csv") {
    // Each --vcard or --csv is counted, repeats too, so "--csv --csv" is refused later; the last
    // one sets the format.
    options.format = argument == "--csv" ? Format::Csv : Format::VCard;
    ++formats;
  } else if (argument == "--dry-run") {
    options.dryRun = true;
  } else if (argument == "--help" || argument == "-h") {
    // --help anywhere makes the command help, and CheckCombination then accepts whatever else was
    // given; an unknown option anywhere still fails first.
    options.command = Command::Help;
  } else if (argument.starts_with(std::string(DirOption) + "=")) {
    // "--dir=" with nothing after it leaves the directory empty; export and import then fail on
    // it, and find does not check it.
    options.directory = argument.substr(DirOption.size() + 1);
  } else if (argument == DirOption) {
    // --dir as the last argument has no value to take.
    if (i + 1 >= arguments.size()) return "--dir needs a directory";
    options.directory = arguments[++i];
  } else if (argument == "--keep-doubles") {
    options.keepDoubles = true;
  } else if (argument.starts_with(std::string(EncodingOption) + "=")) {
    options.encoding = argument.substr(EncodingOption.size() + 1);
    // An empty encoding is refused here because the checks treat an empty encoding as none given.
    if (options.encoding.empty()) return "--encoding needs the name of an encoding";
  } else if (argument == EncodingOption) {
    if (i + 1 >= arguments.size()) return "--encoding needs the name of an encoding";
    options.encoding = arguments[++i];
  } else {
    // Any other argument with a leading '-' is refused, single-dash forms included.
    return "unknown option " + argument;
  }
  return "";
}

// find prints one line per record unless --vcard or --csv asks for cards or rows.
std::string CheckFind(Options& options, int formats) {
  // For find a format is optional but may be named once at most.
  if (formats > 1) return "say --vcard or --csv, once";
  if (options.dryRun || options.keepDoubles || !options.encoding.empty()) return "find takes --dir, --vcard or --csv";
  // The text to look for is the one file argument, and it must not be empty, so "find ''" is
  // refused.
  if (options.files.size() != 1 || options.files.front().empty()) return "find needs one text to look for";
  // formatGiven tells whether --vcard or --csv was named, so find prints lines when neither was.
  options.formatGiven = formats == 1;
  return "";
}

std::string CheckCombination(Options& options, int formats) {
  // Help ignores every other option and file.
  if (options.command == Command::Help) return "";
  if (options.command == Command::Find) return CheckFind(options, formats);
  // Export and import need exactly one format flag.
  if (formats != 1) return "say --vcard or --csv, once";
  if (options.directory.empty()) return "--dir needs a directory";
  if (options.command == Command::Export) {
    if (options.dryRun) return "--dry-run is for import";
    // Export takes no file or one file; with none it writes to standard output.
    if (options.files.size() > 1) return "export writes one file";
    if (options.keepDoubles || !options.encoding.empty()) return "--keep-doubles and --encoding are for import";
    return "";
  }
  // Import reads any number of vCard files, but only one CSV file.
  if (options.files.empty()) return "import needs a file to read";
  if (options.format == Format::Csv && options.files.size() > 1) return "import --csv reads one file";
  return "";
}

}  // namespace

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return UsageError{"say export, import, find, sync or --help"};
  // The sync command parses its own options, and the whole list, command word included, is passed
  // on.
  if (arguments.front() == "sync") return ParseSyncCommandLine(arguments);
  const std::optional<Command> command = CommandNamed(arguments.front());
  if (!command) return UsageError{"unknown command " + arguments.front()};
  Options options;
  options.command = *command;
  int formats = 0;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" every argument is a file, so "import --vcard -- -x.vcf" reads a file named
    // "-x.vcf"; a lone "-" is always a file.
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      options.files.push_back(argument);
    } else if (argument == "--") {
      // "--" itself is not kept as a file.
      optionsEnded = true;
    } else if (std::string error = TakeOption(arguments, i, options, formats); !error.empty()) {
      return UsageError{error};
    }
  }
  if (std::string error = CheckCombination(options, formats); !error.empty()) return UsageError{error};
  return options;
}

std::string_view HelpText() {
  // The view points into a string literal, which lives for the whole run.
  return R"(Usage: recport export (--vcard | --csv) [--dir DIR] [FILE]
       recport import (--vcard | --csv) [--dir DIR] [--dry-run] [--keep-doubles]
                      [--encoding NAME] FILE...
       recport find [--vcard | --csv] [--dir DIR] TEXT
       recport sync [--url URL] [--ca-file FILE] [--dir DIR] [--dry-run]
       recport --help

Takes the records of the phone book (VELDOR{}.DAT in the current directory, or in DIR)
out as vCard 3.0 or CSV, brings vCard 2.1, 3.0 and 4.0 or CSV files in, and finds
records. Files are UTF-8, or UTF-16 with a byte order mark, unless --encoding says.

export  writes every record to FILE, or to standard output.
import  appends the records of the files (one CSV file, or any number of vCard files;
        "-" reads standard input), stored as the entry screens store them, then sorts
        the phone book by last name and rebuilds its index. A contact the phone book
        already holds (same names, telephone and street) is skipped and counted. A
        value longer than its field is cut; cut values, and characters the phone book
        cannot show (kept as "?"), are listed. A file with a fault is named with the
        line of the fault, and nothing is imported.
find    prints each record that holds TEXT in any field, case and accents aside: one
        line each (name, telephone, company, address, apart by tabs), or as vCard or
        CSV. Exit status 1 when none does.

  --vcard         vCard cards: N (or FN), ORG, ADR, TEL and NOTE; of several ADR and
                  TEL the preferred one, else the first (a TEL that is a voice number)
  --csv           comma-, semicolon- or tab-separated values; the first row names the
                  columns as Outlook, Thunderbird, Google Contacts and others do (First
                  Name, Given Name, Company, Organization Name, Business Street, Home
                  City, Address 1 - Region, Zip Code, Postcode, Mobile Phone, Phone 1 -
                  Value, Notes...); columns the phone book has no field for are named
  --dir DIR       the directory of the phone book
  --dry-run       shows what an import would add, and changes nothing
  --keep-doubles  imports contacts the phone book already holds
  --encoding NAME the files' encoding, as iconv names it (WINDOWS-1252, SHIFT_JIS...)
  -h, --help      shows this text

sync    brings the phone book and a CardDAV address book in step: new, changed and
        deleted records go up as cards, cards come down as records. The login comes
        from the netrc file (~/.netrc, or the file NETRC names), which only its owner
        may read. The URL (of the address book, of the server, or of the user's
        principal) and the CA file are remembered beside the phone book in
        VELDSYNC.TXT, so later syncs need neither. Of two edits the server's card
        wins; the record as it was here is written to CONFLICT.VCF.
  --url URL      the address book (https://, or http:// on this machine only)
  --ca-file FILE a certificate authority trusted besides the system's
  --dry-run      lists what would change on each side, and changes nothing

Exit status: 0 done; 1 a file with a fault, a file or phone book that could not be
read or changed, a phone book in use by another program, nothing found, or a sync that
failed (the server cannot be reached, refused the login, is no address book...); 2 a command
line that makes no sense.
)";
}

}  // namespace recport

// Starting the programs of the phone book: each in the current directory (the phone book's)
// with its launch switch, on the terminal the menu lends it, and waited for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace children {

struct Outcome {
  enum class Kind { Exited, Signalled, NotStarted };
  Kind kind;
  int value;  // the exit code, the signal's number, or the error code of the failed start
};

// Runs the program with the launch switch as its one parameter, through no shell, and
// takes the terminal back when it has ended.
Outcome Run(const std::filesystem::path& program, std::string_view launchSwitch);

// What an end means for the user, in two lines of at most 56 characters; none for a
// normal end. `exitOneMeaning` says what exit code 1 means for this program.
std::vector<std::string> Explain(std::string_view title, const Outcome& outcome, std::string_view exitOneMeaning);

}  // namespace children

// A program that cannot use the terminal says so and ends before it touches a file: a refused
// start leaves the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// One program run per case; the test name is built from both fields, so two cases for the same
// program need different arguments.
struct RefusedCase {
  std::string program;
  std::string arguments;  // "BOOK" stands for the phone book's folder
};

// gtest calls PrintTo to show a parameter in its output, so a case is shown by its program alone.
void PrintTo(const RefusedCase& value, std::ostream* out) { *out << value.program; }

class RefusedStart : public ::testing::TestWithParam<RefusedCase> {};

std::string WithBook(std::string arguments, const fs::path& book) {
  // Only the first "BOOK" is replaced; arguments without it, such as "%A", pass through unchanged.
  if (const std::size_t at = arguments.find("BOOK"); at != std::string::npos) arguments.replace(at, 4, book.string());
  return arguments;
}

TEST_P(RefusedStart, UnderADumbTerminalChangesNothing) {
  phonebookfiles::ScratchDirectory scratch("refused-start-");
  // The program works in an empty subfolder, so any file it creates there, such as the book, fails
  // the emptiness check at the end.
  const fs::path folder = scratch.Path() / "folder";
  fs::create_directory(folder);
  tmux::SessionOptions options;
  options.environment["TERM"] = "dumb";
  options.environment["PHONEBOOK_KEEP_SCREEN"] = "";
  options.directory = folder;
  // Standard error goes to a file beside the folder, not inside it, so capturing the message
  // cannot make the folder non-empty.
  const std::string error = (scratch.Path() / "error").string();
  tmux::TmuxSession session(std::string(BIN_DIR) + "/" + GetParam().program + " " +
                                WithBook(GetParam().arguments, folder / "book") + " 2> " + error,
                            options);
  // Without an exit there is no exit code to read, so the case stops here.
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 1);
  EXPECT_EQ(tmux::ReadFile(error), GetParam().program + ": cannot use the terminal type 'dumb'\n");
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(session.TerminalModesRestored());
}

INSTANTIATE_TEST_SUITE_P(Programs, RefusedStart,
                         ::testing::Values(RefusedCase{"recedit", "%A"}, RefusedCase{"recedit", "%D"},
                                           RefusedCase{"recview", "%B"}, RefusedCase{"recsort", "%S"},
                                           RefusedCase{"veldorin", "BOOK"}),
                         [](const auto& instance) {
                           // Test names may hold only letters, digits and underscores, so a
                           // leading "%" is dropped: "%A" gives "recedit_A" and "BOOK" gives
                           // "veldorin_BOOK".
                           return instance.param.program + "_" + instance.param.arguments.substr(instance.param.arguments.starts_with("%") ? 1 : 0);
                         });

}  // namespace

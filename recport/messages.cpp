/*
 * Writes recport's messages: complaints go to standard error after the program name, and reports
 * go to standard output. Each line goes through charset::Printable and is flushed at once. Here
 * reads the current directory, so the phone-book messages name the right place only once the phone
 * book's directory has been entered.
 */
#include "recport/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/phonefile.h"
#include "recport/charset.h"

namespace recport {
namespace {

void WriteLine(std::FILE* stream, std::string_view prefix, std::string_view text) {
  const std::string line = std::string(prefix) + charset::Printable(text) + "\n";
  // The target stream is flushed too, so a later line to the other stream cannot overtake this
  // one.
  std::fflush(stdout);  // reports and complaints stay in the order they were made
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

void Complain(std::string_view message) { WriteLine(stderr, "recport: ", message); }

void Say(std::string_view line) { WriteLine(stdout, "", line); }

std::string Here() { return std::filesystem::current_path().string(); }

std::string BookOpenFailure(int errorCode) {
  const std::string here = Here();
  if (errorCode == ENOENT) return "no phone book in " + here + ": there is no " + std::string(phonefile::DataFileName);
  return "cannot read " + std::string(phonefile::DataFileName) + " in " + here + ": " + std::strerror(errorCode);
}

std::string LockRefusal(int lockError) {
  // A lockError of zero means another program holds the lock; any other value is an errno from
  // taking the lock file.
  if (lockError == 0) return "another program has the phone book in " + Here() + " open for writing";
  return "cannot lock the phone book in " + Here() + ": " + std::string(phonefile::LockFileName) + ": " +
         std::strerror(lockError);
}

}  // namespace recport

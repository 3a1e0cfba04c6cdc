// What recport tells the user: complaints on standard error after "recport: ", reports on
// standard output. Control characters, which a file may hold, are shown as "?".
#pragma once

#include <string>
#include <string_view>

namespace recport {

void Complain(std::string_view message);
void Say(std::string_view line);

// The current directory, the phone book's, as the messages name it.
std::string Here();

// "no phone book in DIR" and the like, for a data file that could not be opened.
std::string BookOpenFailure(int errorCode);

// Why the phone book cannot be changed now, for a lock that was not held: another program
// writes it (lockError 0), or its lock file cannot be taken at all (a folder the user may
// not write, say), which waiting does not mend.
std::string LockRefusal(int lockError);

}  // namespace recport

// recport: the phone book out as vCard or CSV, and vCard or CSV files into it.
#pragma once

#include <string>
#include <vector>

namespace recport {

// Runs recport with the arguments that follow the program's name; returns the exit code.
int Run(const std::vector<std::string>& arguments);

}  // namespace recport

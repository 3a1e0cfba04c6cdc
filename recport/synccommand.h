// The command line of recport sync.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "recport/commandline.h"

namespace recport {

// "sync" and its options: --url, --ca-file, --dir, --dry-run.
std::variant<Options, UsageError> ParseSyncCommandLine(const std::vector<std::string>& arguments);

}  // namespace recport

// What tells one state of a file from another without reading it: the file itself (device
// and inode) and its size and times. A file replaced by a rename gets another inode; one
// written in place another size or modification time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fileidentity {

struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
  std::int64_t changedNs = 0;   // inode change: also moves when a write restores the old mtime

  bool operator==(const Identity&) const = default;
};

// None when the file is not there or cannot be looked at.
std::optional<Identity> Of(std::string_view name);

// Now, by the clock the file system stamps its times with, in nanoseconds since the epoch.
std::int64_t NowNs();

}  // namespace fileidentity

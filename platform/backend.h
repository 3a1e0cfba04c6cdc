// Every outside thing the programs reach (the text screen with its keys, the clock, the
// printer, the graphics screen) sits behind one small interface with one back end installed
// at a time: the program's start installs the real one, tests install their own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform {

namespace backend_detail {
// Back ends that hold something of the user's (the terminal, a print job) give it back in
// ReleaseAll, in the reverse order of their first installation.
void AddReleaser(void (*release)());
}  // namespace backend_detail

// Gives back everything the installed back ends hold. Safe to call more than once.
void ReleaseAll();

template <typename Interface>
class Backend {
 public:
  static bool IsInstalled() { return current_ != nullptr; }

  // The installed back end; asking before one is installed is a fault of the program.
  static Interface& Get() {
    if (!current_) {
      std::fputs("a back end was used before the program installed it\n", stderr);
      std::abort();
    }
    return *current_;
  }

  // Replaces the installed back end, giving back what the old one held first.
  static void Install(std::unique_ptr<Interface> replacement) {
    static const bool registered = (backend_detail::AddReleaser(&Release), true);
    (void)registered;
    Release();
    current_ = std::move(replacement);
  }

 private:
  static void Release() {
    if constexpr (requires(Interface& backend) { backend.Release(); }) {
      if (current_) current_->Release();
    }
  }

  static inline std::unique_ptr<Interface> current_;
};

}  // namespace platform

/*
 * Keeps the release functions each Backend registers on its first Install and calls them newest
 * first.
 */
#include "platform/backend.h"

#include <vector>

namespace platform {
namespace {

// A function-local static, built on first use whenever registration happens.
std::vector<void (*)()>& Releasers() {
  static std::vector<void (*)()> releasers;
  return releasers;
}

}  // namespace

namespace backend_detail {

void AddReleaser(void (*release)()) { Releasers().push_back(release); }

}  // namespace backend_detail

void ReleaseAll() {
  const std::vector<void (*)()>& releasers = Releasers();
  for (auto release = releasers.rbegin(); release != releasers.rend(); ++release) (*release)();
}

}  // namespace platform

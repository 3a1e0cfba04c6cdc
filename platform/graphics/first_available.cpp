/*
 * Opens the candidates in order and keeps a pointer to the first that succeeds; Show and ReadKey
 * go to it, and Release gives it back and forgets it.
 */
#include "platform/graphics/first_available.h"

#include <utility>

namespace graphics {

FirstAvailable::FirstAvailable(std::vector<std::unique_ptr<platform::GraphicsScreen>> candidates)
    : candidates_(std::move(candidates)) {}

bool FirstAvailable::Open() {
  Release();
  for (const auto& candidate : candidates_) {
    if (candidate->Open()) {
      open_ = candidate.get();
      return true;
    }
  }
  return false;
}

void FirstAvailable::Release() {
  if (open_ != nullptr) open_->Release();
  open_ = nullptr;
}

}  // namespace graphics

/*
 * Each During swaps its work into one file-wide pointer and puts the previous one back at scope
 * end; a null pointer means no work.
 */
#include "platform/idlework.h"

#include <utility>

namespace idlework {
namespace {

Work current = nullptr;

}  // namespace

During::During(Work work) : previous_(std::exchange(current, work)) {}

During::~During() { current = previous_; }

bool Given() { return current != nullptr; }

void Run() {
  if (current != nullptr) current();
}

}  // namespace idlework

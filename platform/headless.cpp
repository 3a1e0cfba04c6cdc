/*
 * Queues scripted keys and hands them out oldest first, records every pause together with the
 * screen's state at that moment, and installs the device into the registry while keeping a
 * reference for the test.
 */
#include "platform/headless.h"

#include <memory>

namespace platform {

HeadlessDevice::HeadlessDevice(Date today) : today_(today) {}

void HeadlessDevice::AddKeys(const std::vector<int>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

int HeadlessDevice::ReadKey() {
  if (keys_.empty()) throw OutOfKeys{};
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void HeadlessDevice::Pause(int milliseconds) {
  pauses_.push_back(milliseconds);
  screensAtPauses_.push_back(video::Bytes());
}

HeadlessDevice& InstallHeadless(Date today) {
  auto device = std::make_unique<HeadlessDevice>(today);
  // The reference is taken before the move, because the unique pointer is empty afterwards.
  HeadlessDevice& installed = *device;
  InstallDevice(std::move(device));
  return installed;
}

namespace keys {

std::vector<int> Text(std::string_view text) {
  std::vector<int> codes;
  for (char ch : text) codes.push_back(static_cast<unsigned char>(ch));
  return codes;
}

}  // namespace keys
}  // namespace platform

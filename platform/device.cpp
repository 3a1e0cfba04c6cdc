/*
 * Holds the one installed device, making the terminal on first use; installing another releases
 * the old one first.
 */
#include "platform/device.h"

#include "platform/terminal.h"

namespace platform {
namespace {

std::unique_ptr<Device> device;

}  // namespace

Device& TheDevice() {
  if (!device) device = MakeTerminal();
  return *device;
}

void InstallDevice(std::unique_ptr<Device> replacement) {
  if (device) device->Release();
  device = std::move(replacement);
}

}  // namespace platform

// What most tests share: a headless device, fresh module state and a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace support {

// The characters of row y from column x1 to x2, as stored.
std::string RowText(int y, int x1 = 1, int x2 = 80);
std::uint8_t Attr(int x, int y);
std::uint8_t Char(int x, int y);

// Runs a whole action as a program runs it and returns its exit code.
int RunAction(const std::function<void()>& action);

// Writes a file of the given bytes; a colour file of `slots` 24-byte records whose slot k
// holds colours[k - 1] (or 0 beyond the list).
void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);
void WriteColourFile(int slots, const std::vector<int>& colours = {});

// Every test starts on a blank screen with the modules freshly started, in a scratch
// directory of its own that is removed afterwards.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Keys(const std::vector<int>& keys) { device->AddKeys(keys); }

  platform::HeadlessDevice* device = nullptr;
  std::filesystem::path directory;

 private:
  std::filesystem::path previousDirectory;
};

}  // namespace support

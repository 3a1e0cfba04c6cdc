// The termcheck test program in a tmux session: its screen layout and a key press that
// waits for the codes the program read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tmux/tmux_session.h"

namespace termcheck {

inline const std::string Program = std::string(BIN_DIR) + "/termcheck";

constexpr int FrameTop = 2;
constexpr int SymbolsRow = 5;
constexpr int FrameBottom = 8;
constexpr int SamplesRow = 12;
constexpr int AttributeTableRow = 14;  // attribute a at row 14 + a / 64, column 9 + a % 64
constexpr int AttributeTableColumn = 9;
constexpr int StatusRow = 20;
constexpr const char* StatusStart = "key 0 codes:";

class Session {
 public:
  explicit Session(tmux::SessionOptions options = {}, const std::string& command = Program)
      : tmux_(command, std::move(options)) {}

  tmux::TmuxSession& Tmux() { return tmux_; }

  bool Started() { return tmux_.WaitForText(StatusStart); }

  // Sends the keys (one burst) and returns the codes of the last of the `keysRead` keys
  // they give, as the status row shows them ("0 59"); "timed out" if none came.
  std::string Press(const std::vector<std::string>& keys, int keysRead = 1) {
    tmux_.SendKeys(keys);
    return CodesOfKey(keysRead);
  }

  // Types text that gives one key.
  std::string Type(const std::string& text) {
    tmux_.SendText(text);
    return CodesOfKey(1);
  }

  std::string PressBytes(const std::string& bytes) {
    tmux_.SendBytes(bytes);
    return CodesOfKey(1);
  }

 private:
  std::string CodesOfKey(int keysRead) {
    keysSeen_ += keysRead;
    const std::string start = "key " + std::to_string(keysSeen_) + " codes: ";
    std::string status;
    const bool shown = tmux_.WaitUntil([&] {
      status = tmux_.Row(StatusRow);
      return status.starts_with(start);
    });
    return shown ? status.substr(start.size()) : "timed out (status row: " + status + ")";
  }

  tmux::TmuxSession tmux_;
  int keysSeen_ = 0;
};

}  // namespace termcheck

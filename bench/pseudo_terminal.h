// An 80 x 25 pseudo-terminal for benchmarks of the terminal device: the device writes to
// its program side, and everything that arrives at the terminal side is counted.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/video.h"

namespace bench {

// Reads the terminal side of the pseudo-terminal all along, so the device never blocks on a
// full buffer; a marker written after each update ends that update's bytes.
class OutputCounter {
 public:
  explicit OutputCounter(int masterFd) : masterFd_(masterFd), reader_([this] { ReadAll(); }) {}
  ~OutputCounter() { reader_.join(); }

  // The bytes that arrived before `marker`, which the caller has just written.
  std::size_t BytesBefore(std::string_view marker) {
    std::unique_lock lock(mutex_);
    std::size_t at = std::string::npos;
    arrived_.wait(lock, [&] { return (at = received_.find(marker)) != std::string::npos || finished_; });
    if (at == std::string::npos) return 0;
    received_.erase(0, at + marker.size());
    return at;
  }

 private:
  void ReadAll() {
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(masterFd_, buffer, sizeof buffer);
      std::lock_guard lock(mutex_);
      if (count <= 0) {
        finished_ = true;
        arrived_.notify_all();
        return;
      }
      received_.append(buffer, static_cast<std::size_t>(count));
      arrived_.notify_all();
    }
  }

  int masterFd_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;
  bool finished_ = false;
  std::thread reader_;
};

// The terminal the figures are taken on: xterm-256color in UTF-8, colours as the type has them.
inline void ChooseTerminalType() {
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("NO_COLOR");
  unsetenv("PHONEBOOK_COLOURS");
}

class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{static_cast<unsigned short>(video::Rows), static_cast<unsigned short>(video::Columns), 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    input_ = fdopen(slave_, "r");
    output_ = fdopen(dup(slave_), "w");
    counter_ = std::make_unique<OutputCounter>(master_);
  }
  ~PseudoTerminal() {
    // With the program side closed, the reader sees the end and stops.
    std::fclose(input_);
    std::fclose(output_);
    counter_.reset();
    close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  std::FILE* Input() const { return input_; }

  // Keys typed at the terminal, waiting for the program that reads it next.
  void Type(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::exit(1);
  }
  std::FILE* Output() const { return output_; }

  // The bytes the device sent since the previous call; called right after an update.
  std::size_t BytesOfLastUpdate() {
    const std::string marker = "\x1b_mark " + std::to_string(++updates_) + "\x1b\\";
    if (write(slave_, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) std::exit(1);
    return counter_->BytesBefore(marker);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::unique_ptr<OutputCounter> counter_;
  int updates_ = 0;
};

}  // namespace bench

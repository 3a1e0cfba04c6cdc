// The terminal's key wait on a pseudo-terminal, with idle work given and without.
#include "platform/idlework.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace {

using namespace std::chrono_literals;

// An 80 x 25 pseudo-terminal whose far end takes in everything the program shows.
class Pty {
 public:
  Pty() {
    winsize size{static_cast<unsigned short>(video::Rows), static_cast<unsigned short>(video::Columns), 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    input_ = fdopen(slave_, "r");
    output_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] {
      char bytes[4096];
      while (read(master_, bytes, sizeof bytes) > 0) {
      }
    });
  }
  ~Pty() {
    std::fclose(input_);
    std::fclose(output_);
    reader_.join();  // the far end reads no more once the program's end is closed
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  std::FILE* Input() const { return input_; }
  std::FILE* Output() const { return output_; }
  void Type(char key) const {
    if (write(master_, &key, 1) != 1) std::abort();
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::thread reader_;
};

const Pty* pty = nullptr;
int idleRuns = 0;

// The user types a key only after the program has had three quiet moments.
void TypeAtTheThirdQuietMoment() {
  if (++idleRuns == 3) pty->Type('k');
}

// The idle work runs at each quiet moment of the wait, and a key that comes ends the wait;
// once its scope is left, a wait runs it no more.
TEST(TerminalIdleWork, RunsAtEachQuietMomentOfTheKeyWaitAndOnlyThere) {
  setenv("TERM", "xterm-256color", 1);
  const Pty terminal;
  pty = &terminal;
  idleRuns = 0;
  const std::unique_ptr<platform::TextScreen> screen = terminal::MakeTerminal(terminal.Input(), terminal.Output());
  // Should the idle work never run, the user types another key after a while.
  std::atomic<bool> answered{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 100 && !answered; ++i) std::this_thread::sleep_for(50ms);
    if (!answered) terminal.Type('w');
  });
  {
    const idlework::During typing(TypeAtTheThirdQuietMoment);
    EXPECT_EQ(screen->ReadKey(), 'k');
  }
  answered = true;
  watchdog.join();
  EXPECT_EQ(idleRuns, 3);

  terminal.Type('x');
  EXPECT_EQ(screen->ReadKey(), 'x');
  EXPECT_EQ(idleRuns, 3);
  screen->Release();
}

}  // namespace

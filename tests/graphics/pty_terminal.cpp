/*
 * Plays the terminal side of a pseudo-terminal for tests. The constructor opens the master, opens
 * the program's end by its name and then starts a thread running Serve, which polls the master,
 * appends everything the program writes to output_ under the mutex, and types the canned answers
 * after each device-attributes request. Output and WaitForOutput read that record from the test
 * thread, while Type and SetSize act on the master directly. The destructor stops and joins the
 * thread before closing either descriptor.
 */
#include "tests/graphics/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace ptytest {

PtyTerminal::PtyTerminal(std::string answers) : answers_(std::move(answers)) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal;
  // grantpt and unlockpt must succeed before the program's end can be opened.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  programEndName_ = ptsname(master_);
  programEnd_ = open(programEndName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (programEnd_ < 0) throw std::runtime_error("cannot open " + programEndName_);
  // Started last, once both descriptors are open, since Serve reads master_ and answers_.
  server_ = std::thread([this] { Serve(); });
}

PtyTerminal::~PtyTerminal() {
  stop_ = true;
  // Joined before the closes so Serve never polls a closed descriptor.
  server_.join();
  CloseProgramEnd();
  close(master_);
}

void PtyTerminal::CloseProgramEnd() {
  if (programEnd_ >= 0) close(programEnd_);
  programEnd_ = -1;
}

// Every query ends with the device-attributes request: each one gets the answers.
void PtyTerminal::Serve() {
  std::size_t answered = 0;
  while (!stop_) {
    pollfd waiting{master_, POLLIN, 0};
    // The 20 ms wait bounds how long the destructor waits for stop_ to be seen.
    if (poll(&waiting, 1, 20) <= 0) continue;
    char buffer[65536];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) continue;  // the program's end is closed for now
    std::lock_guard lock(mutex_);
    output_.append(buffer, static_cast<std::size_t>(count));
    // `answered` marks the position past the last request answered, so each ESC [ c in the growing
    // output is answered once; an empty answer string answers nothing.
    for (std::size_t at; (at = output_.find("\x1b[c", answered)) != std::string::npos;) {
      answered = at + 3;
      if (!answers_.empty()) Type(answers_);
    }
  }
}

void PtyTerminal::SetSize(int columns, int rows, int pixelWidth, int pixelHeight) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(pixelWidth);
  size.ws_ypixel = static_cast<unsigned short>(pixelHeight);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("cannot set the size");
}

void PtyTerminal::Type(std::string_view bytes) const {
  // A short write counts as a failure.
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot type");
  }
}

std::string PtyTerminal::Output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

bool PtyTerminal::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Checks the recorded output every 10 ms; false once the timeout passes without the text.
  while (std::chrono::steady_clock::now() < deadline) {
    if (Output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

termios PtyTerminal::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

bool SameModes(const termios& a, const termios& b) {
  // Compares the four flag words and every control character.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace ptytest

#include "veldorin/syncitem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/fdio.h"
#include "veldorin/notices.h"
#include "veldorin/places.h"
#include "veldorin/status.h"

extern char** environ;

namespace syncitem {
namespace {

constexpr const char* StateFile = "VELDSYNC.TXT";  // what recport sync keeps beside the phone book
constexpr std::size_t MostLines = 12;              // the report box's room

// The program's output (standard output and error together) and its exit code; nullopt
// with errno set when it could not be started.
std::optional<std::pair<std::string, int>> RunCapturing(const std::filesystem::path& program) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  std::string name = program.filename().string(), verb = "sync";
  char* arguments[] = {name.data(), verb.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string output;
  char block[4096];
  for (ssize_t got; failed == 0 && (got = fdio::ReadUpTo(pipeEnds[0], block, sizeof block)) > 0;) {
    output.append(block, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  if (failed != 0) {
    errno = failed;
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return std::pair{output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The text in lines of the box's width, broken between words; recport's UTF-8 shown in the
// code page's characters, and control bytes and characters it lacks as "?".
std::vector<std::string> Wrapped(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string paragraph = status::Printable(text.substr(start, end - start));
    while (paragraph.size() > notices::LineRoom) {
      std::size_t cut = paragraph.rfind(' ', notices::LineRoom);
      if (cut == std::string::npos || cut == 0) cut = notices::LineRoom;
      lines.push_back(paragraph.substr(0, cut));
      paragraph.erase(0, paragraph[cut] == ' ' ? cut + 1 : cut);
    }
    if (!paragraph.empty()) lines.push_back(paragraph);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (lines.size() > MostLines) {
    lines.resize(MostLines);
    lines.back() = "...";
  }
  return lines;
}

}  // namespace

bool IsSetUp() { return access(StateFile, F_OK) == 0; }

void Run(const std::vector<std::filesystem::path>& programDirectories) {
  if (!IsSetUp()) {
    notices::ShowReport({"No address book is set up for this phone book.", "Run recport sync --url URL once in this folder",
                         "(man recport tells how); then this item syncs."});
    return;
  }
  const auto program = places::FindProgram("recport", programDirectories);
  if (!program) {
    notices::ShowReport({"recport was not found beside veldorin or on PATH:", "the phone book's programs belong together."});
    return;
  }
  const auto result = RunCapturing(*program);
  const int startError = errno;
  tcflush(STDIN_FILENO, TCIFLUSH);  // keys typed while the sync ran are not menu choices
  if (!result) {
    notices::ShowReport({"The sync could not be started:", status::ErrorText(startError) + "."});
    return;
  }
  std::vector<std::string> lines = Wrapped(result->first);
  if (lines.empty()) lines.push_back("recport sync ended with exit code " + std::to_string(result->second) + ".");
  notices::ShowReport(lines);
}

}  // namespace syncitem

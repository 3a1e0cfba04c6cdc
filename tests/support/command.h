// Runs a program of the system for a test, through no shell, with nothing on standard
// input: its exit code and what it wrote on standard output and standard error.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace support {

struct CommandResult {
  int exitCode = -1;  // -1 when the program could not start or did not end normally
  std::string out;
  std::string err;
};

namespace command_detail {

// A temporary file that goes with the object.
class CaptureFile {
 public:
  CaptureFile() : fd_(::mkstemp(name_)) {}
  ~CaptureFile() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(name_);
  }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  int Fd() const { return fd_; }
  std::string Text() const {
    std::ifstream in(name_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  char name_[32] = "/tmp/command-XXXXXX";
  int fd_;
};

// Whether the environment entry "NAME=value" sets the same name as the setting.
inline bool SameName(const char* entry, const std::string& setting) {
  const std::size_t nameAndEquals = setting.find('=') + 1;
  return std::strncmp(entry, setting.c_str(), nameAndEquals) == 0;
}

}  // namespace command_detail

// `settings` ("NAME=value") replace or join those of the environment the tests run in.
inline CommandResult RunCommand(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& settings = {}) {
  command_detail::CaptureFile out;
  command_detail::CaptureFile err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.Fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.Fd(), 2);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& setting : settings) replaced = replaced || command_detail::SameName(*entry, setting);
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& setting : settings) envp.push_back(const_cast<char*>(setting.c_str()));
  envp.push_back(nullptr);

  CommandResult result;
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    result.err = "cannot start " + arguments.front();
    return result;
  }
  int status = 0;
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = out.Text();
  result.err = err.Text();
  return result;
}

}  // namespace support

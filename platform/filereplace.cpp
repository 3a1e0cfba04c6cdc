/*
 * Replaces a file by writing a scratch file beside it and renaming that over the target.
 * Replacement::Open creates the scratch file exclusively with the target's permissions, Write
 * sends bytes through fdio, and Finish commits, closes, renames and syncs the folder, calling
 * Abandon to close and erase the scratch file when a step fails. A module-wide list lets
 * RemoveUnfinished erase scratch files noted elsewhere.
 */
#include "platform/filereplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/disk.h"
#include "platform/fdio.h"

namespace filereplace {
namespace {

using platform::CurrentDisk;

constexpr mode_t PrivateMode = 0600;
constexpr mode_t GroupSharedMode = 0660;
constexpr mode_t GroupBits = 0070;
constexpr int UniqueTries = 100;

// Names recorded by NoteUnfinished; a name noted twice is kept twice, and ForgetUnfinished removes
// every copy.
std::vector<std::string> unfinished;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the user may not give the file the old one's group, the group's rights go too:
// the file would otherwise open to the user's own group, which may be wider.
bool ApplyPermissions(int fd, const Permissions& permissions) {
  if (!permissions.group) return true;
  mode_t mode = permissions.mode;
  // Passing -1 as the owner leaves the owner unchanged, so only the group is set; fchmod then
  // gives the mode exactly, without the umask.
  if (::fchown(fd, static_cast<uid_t>(-1), *permissions.group) != 0) mode &= ~GroupBits;
  return ::fchmod(fd, mode) == 0;
}

int OpenExclusive(const std::string& name, const Permissions& permissions, int flags) {
  // With O_EXCL an existing name, link or not, makes creation fail with EEXIST, which CreateUnique
  // relies on to try another name.
  const int fd = CurrentDisk().Create(name.c_str(), flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions.mode);
  if (fd < 0 || ApplyPermissions(fd, permissions)) return fd;
  // A file made but not given its permissions is erased rather than left behind, and errno from
  // the failed chown or chmod survives the cleanup.
  const int error = errno;
  CurrentDisk().Close(fd);
  CurrentDisk().Erase(name.c_str());
  errno = error;
  return -1;
}

// A hidden name beside the target that no file has yet, made and opened in one step.
int CreateUnique(const std::string& target, const Permissions& permissions, std::string& name) {
  // For a target "dir/book" the names are "dir/.book." followed by eight hex digits of the random
  // number.
  const std::string prefix = FolderOf(target) + "/." + BaseNameOf(target) + ".";
  for (int attempt = 0; attempt < UniqueTries; ++attempt) {
    unsigned random = 0;
    if (::getrandom(&random, sizeof random, 0) != sizeof random) return -1;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", random);
    name = prefix + suffix;
    const int fd = OpenExclusive(name, permissions, O_WRONLY);
    // Only a collision with an existing name tries again; any other error ends the search at once
    // with errno kept.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A rename is durable only once the folder that holds both names is.
bool SyncFolderOf(const std::string& path) { return CurrentDisk().SyncFolder(FolderOf(path).c_str()) == 0; }

}  // namespace

Permissions ForNewFile() {
  struct stat folder {};
  const bool groupShared = ::stat(".", &folder) == 0 && (folder.st_mode & S_ISGID) != 0;
  return {groupShared ? GroupSharedMode : PrivateMode, std::nullopt};
}

Permissions PermissionsOf(std::string_view name) {
  const std::string path(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return ForNewFile();
  return {static_cast<mode_t>(status.st_mode & 0777), status.st_gid};
}

int CreateNew(std::string_view name, const Permissions& permissions, int flags) {
  const std::string path(name);
  if (CurrentDisk().Erase(path.c_str()) != 0 && errno != ENOENT) return -1;
  return OpenExclusive(path, permissions, flags);
}

int CreateExclusive(std::string_view name, const Permissions& permissions, int flags) {
  return OpenExclusive(std::string(name), permissions, flags);
}

void NoteUnfinished(std::string_view name) { unfinished.emplace_back(name); }

void ForgetUnfinished(std::string_view name) { std::erase(unfinished, std::string(name)); }

void RemoveUnfinished() {
  for (const std::string& name : unfinished) CurrentDisk().Erase(name.c_str());
  unfinished.clear();
}

Outcome PutInPlace(std::string_view scratch, std::string_view target) {
  const std::string from(scratch);
  const std::string to(target);
  if (CurrentDisk().Rename(from.c_str(), to.c_str()) != 0) return Outcome::Failed;
  // The scratch name now refers to nothing; dropping it keeps RemoveUnfinished from erasing a
  // later file of that name.
  ForgetUnfinished(scratch);
  return SyncFolderOf(to) ? Outcome::Replaced : Outcome::NotDurable;
}

// ---- Replacement ----

Replacement::Replacement(std::string target, std::string scratch)
    : target_(std::move(target)), scratch_(std::move(scratch)) {}

Replacement::~Replacement() { Abandon(); }

bool Replacement::Open() {
  const Permissions permissions = PermissionsOf(target_);
  // With no scratch name given, a unique one is made and written into scratch_; a given name is
  // erased and created fresh.
  fd_ = scratch_.empty() ? CreateUnique(target_, permissions, scratch_) : CreateNew(scratch_, permissions, O_WRONLY);
  return fd_ >= 0;
}

bool Replacement::Write(std::string_view bytes) { return fdio::WriteAll(fd_, bytes); }

Outcome Replacement::Finish() {
  const bool synced = CurrentDisk().Commit(fd_) == 0;
  const int error = errno;
  // fd_ is set to -1 before Abandon can run, so the descriptor is never closed a second time.
  const bool closed = fdio::CloseDescriptor(std::exchange(fd_, -1));
  if (!synced || !closed) {
    if (!synced) errno = error;
    Abandon();
    return Outcome::Failed;
  }
  const Outcome outcome = PutInPlace(scratch_, target_);
  // A failed rename erases the scratch file; a rename that happened clears the name, so the
  // destructor's Abandon leaves the new target alone.
  if (outcome == Outcome::Failed) Abandon();
  else scratch_.clear();
  return outcome;
}

// Removes what a failed replacement wrote; errno is kept for the caller's report.
void Replacement::Abandon() {
  const int error = errno;
  if (fd_ >= 0) CurrentDisk().Close(std::exchange(fd_, -1));
  if (!scratch_.empty()) CurrentDisk().Erase(scratch_.c_str());
  scratch_.clear();
  errno = error;
}

}  // namespace filereplace

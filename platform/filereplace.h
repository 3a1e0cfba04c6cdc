// Replacing a file: the new version is written beside the old one under a scratch name and
// put in its place in one rename, so a stop at any moment leaves the old file or the new one
// whole. The scratch file is always made new by the program itself: whatever an earlier run
// or another user left at its name (a stale file, a link, a FIFO) is removed, never opened or
// followed. The new file gets the permissions of the one it replaces.
//
// Failures are returned, with errno set, for the caller to report.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace filereplace {

struct Permissions {
  mode_t mode;
  // The group of the file replaced; the mode is then given exactly. Without one (a new file)
  // the umask applies to the mode, and the file takes the group the folder gives it.
  std::optional<gid_t> group;
};

// A new file of the phone book: readable by the user alone (0600), or by the folder's group
// too (0660) when the folder is set-group-ID, the usual sign of a folder a group shares.
Permissions ForNewFile();
// The permissions of the existing file `name`, or ForNewFile when there is none.
Permissions PermissionsOf(std::string_view name);

// Makes `name` new and opens it with `flags` (O_WRONLY or O_RDWR) and the permissions:
// anything left at the name is removed first, and the file is created exclusively, so no
// link is followed. A planted file that cannot be removed (in a sticky folder) is a failure.
// The descriptor, or -1 with errno set.
int CreateNew(std::string_view name, const Permissions& permissions, int flags);

// Creates `name` only where no file of that name is, never through a link: a file that must
// not replace anything (a file set aside). The descriptor, or -1 with errno set (EEXIST).
int CreateExclusive(std::string_view name, const Permissions& permissions, int flags);

// The scratch files made new and not yet renamed or removed: a program that stops on a
// failure removes them, so that a full disk is not kept full by a half-written copy.
void NoteUnfinished(std::string_view name);
void ForgetUnfinished(std::string_view name);
void RemoveUnfinished();

enum class Outcome {
  Replaced,    // renamed, and the folder synced: the change survives a crash
  NotDurable,  // renamed, but the folder's sync failed: a crash may still undo the change
  Failed,      // not renamed: the target is as it was
};

// Puts `scratch` in the place of `target` in one step and syncs the folder. The scratch file
// must be complete and synced.
Outcome PutInPlace(std::string_view scratch, std::string_view target);

// A whole new version of one file, written through a scratch file beside it: a unique hidden
// name in the target's folder, or the name given.
class Replacement {
 public:
  explicit Replacement(std::string target, std::string scratch = {});
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // False with errno set when the scratch file could not be made.
  bool Open();
  // False with errno set; the scratch file is then removed by Finish or the end of the object.
  bool Write(std::string_view bytes);
  // Syncs, closes and renames the scratch file over the target.
  Outcome Finish();
  const std::string& ScratchName() const { return scratch_; }

 private:
  void Abandon();

  std::string target_;
  std::string scratch_;
  int fd_ = -1;
};

}  // namespace filereplace

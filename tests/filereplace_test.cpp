// Replacing a file: what is left at the scratch name is never followed or reused, the new
// file keeps the old one's permissions, and each step's failure is reported for what it is.
#include "platform/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/filefaults.h"
#include "tests/support/screentest.h"

namespace {

using filereplace::Outcome;
using support::ReadFile;
using support::WriteFile;

mode_t ModeOf(const std::string& name) {
  struct stat status {};
  EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
  return status.st_mode;
}

class FileReplaceTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    previousMask = ::umask(022);
  }
  void TearDown() override {
    ::umask(previousMask);
    support::ScreenTest::TearDown();
  }

  // Replaces TARGET with the bytes through SCRATCH.
  static Outcome Replace(const std::string& bytes) {
    filereplace::Replacement file("TARGET", "SCRATCH");
    if (!file.Open() || !file.Write(bytes)) return Outcome::Failed;
    return file.Finish();
  }

  mode_t previousMask = 0;
};

// Whatever an earlier run or another user left at the scratch name is removed, never opened:
// a link to another file, a FIFO that would hang the open, a file planted open to everyone.
TEST_F(FileReplaceTest, WhatLiesAtTheScratchNameIsNeverFollowedOrReused) {
  struct Case {
    const char* what;
    void (*plant)();
  };
  const Case cases[] = {
      {"a link", [] { std::filesystem::create_symlink("VICTIM", "SCRATCH"); }},
      {"a dangling link", [] { std::filesystem::create_symlink("NOWHERE", "SCRATCH"); }},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("SCRATCH", 0666), 0); }},
      {"a planted file", [] {
         WriteFile("SCRATCH", "planted");
         ::chmod("SCRATCH", 0666);
       }},
  };
  for (const Case& c : cases) {
    WriteFile("VICTIM", "untouched");
    WriteFile("TARGET", "old");
    ::chmod("TARGET", 0600);
    c.plant();
    EXPECT_EQ(Replace("new"), Outcome::Replaced) << c.what;
    EXPECT_EQ(ReadFile("VICTIM"), "untouched") << c.what;
    EXPECT_EQ(ReadFile("TARGET"), "new") << c.what;
    EXPECT_EQ(ModeOf("TARGET"), S_IFREG | 0600) << c.what;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("SCRATCH"))) << c.what;
    EXPECT_FALSE(std::filesystem::exists("NOWHERE")) << c.what;
  }
}

// The new file has the permissions of the file it replaces, whatever the umask; a new
// file is the user's alone.
TEST_F(FileReplaceTest, TheReplacedFileKeepsItsPermissions) {
  for (const mode_t mode : {0600, 0640, 0644, 0400}) {
    WriteFile("TARGET", "old");
    ::chmod("TARGET", mode);
    EXPECT_EQ(Replace("new"), Outcome::Replaced);
    EXPECT_EQ(ModeOf("TARGET"), S_IFREG | mode) << std::oct << mode;
  }
  std::filesystem::remove("TARGET");
  EXPECT_EQ(Replace("new"), Outcome::Replaced);
  EXPECT_EQ(ModeOf("TARGET"), S_IFREG | 0600);
}

// A folder shared by a group (set-group-ID) gives new files to the group as well.
TEST_F(FileReplaceTest, ANewFileInAGroupFolderIsTheGroups) {
  std::filesystem::create_directory("shared");
  ::chmod("shared", 02770);
  std::filesystem::current_path("shared");
  EXPECT_EQ(filereplace::ForNewFile().mode, 0660u);
  EXPECT_EQ(Replace("new"), Outcome::Replaced);
  EXPECT_EQ(ModeOf("TARGET"), S_IFREG | 0640) << "the umask 022 still applies";
  std::filesystem::current_path(directory);
}

// Without a scratch name one is made up beside the target, hidden and new; a link at the
// target's name is replaced, not written through.
TEST_F(FileReplaceTest, AMadeUpScratchNameLiesBesideTheTarget) {
  std::filesystem::create_directory("out");
  filereplace::Replacement file("out/list.vcf");
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.ScratchName().rfind("out/.list.vcf.", 0), 0u) << file.ScratchName();
  ASSERT_TRUE(file.Write("cards"));
  EXPECT_EQ(file.Finish(), Outcome::Replaced);
  EXPECT_EQ(ReadFile("out/list.vcf"), "cards");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), {}), 1);
}

// Each step can fail: before the rename the target stays as it was and the scratch file
// goes; a failed sync of the folder after the rename is told apart, as the change is made.
TEST_F(FileReplaceTest, EachStepsFailureIsReportedForWhatItIs) {
  // The erase of a leftover, create, write, sync, close, rename, and the folder's sync.
  const Outcome expected[] = {Outcome::Failed, Outcome::Failed, Outcome::Failed,    Outcome::Failed,
                              Outcome::Failed, Outcome::Failed, Outcome::NotDurable};
  int n = 1;
  for (const Outcome outcome : expected) {
    WriteFile("TARGET", "old");
    filefaults::FailOperation(n);
    EXPECT_EQ(Replace("new"), outcome) << "operation " << n;
    filefaults::FailOperation(0);
    EXPECT_EQ(ReadFile("TARGET"), outcome == Outcome::Failed ? "old" : "new") << "operation " << n;
    EXPECT_FALSE(std::filesystem::exists("SCRATCH")) << "operation " << n;
    ++n;
  }
  WriteFile("TARGET", "old");
  filefaults::FailOperation(n);
  EXPECT_EQ(Replace("new"), Outcome::Replaced) << "no step is left unchecked";
  filefaults::FailOperation(0);
}

// A scratch file of work that was given up is removed when the program stops on a failure.
TEST_F(FileReplaceTest, UnfinishedScratchFilesAreRemoved) {
  const int fd = filereplace::CreateNew("TEMP.$$$", filereplace::ForNewFile(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ::close(fd);
  filereplace::NoteUnfinished("TEMP.$$$");
  filereplace::RemoveUnfinished();
  EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

}  // namespace

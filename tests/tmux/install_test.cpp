// The install rules with DESTDIR into a scratch folder: the installed programs start from
// there, the menu finds its programs beside itself and opens a copy of the installed sample
// phone book, and the uninstall takes away exactly the files the install put in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path BuildDir = BUILD_DIR;
const fs::path SourceDir = SOURCE_DIR;

class InstallTest : public testing::Test {
 protected:
  // Every test installs afresh with prefix /usr/local and DESTDIR set to the scratch root, so
  // files land under root/usr/local while the programs are installed for /usr/local.
  void SetUp() override {
    const support::CommandResult install = support::RunCommand(
        {CMAKE_COMMAND, "--install", BuildDir.string(), "--prefix", "/usr/local"}, {"DESTDIR=" + Root().string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    // The manifest is read after the install, which writes it into BuildDir, and it lists absolute
    // paths such as /usr/local/bin/recview; they are joined to the root as strings because
    // operator/ with an absolute right side would drop the root.
    std::istringstream manifest(tmux::ReadFile(BuildDir / "install_manifest.txt"));
    // The manifest names the files as they are without DESTDIR.
    for (std::string line; std::getline(manifest, line);) installed_.emplace_back(Root().string() + line);
    // With an empty list, the uninstall test's loops over InstalledFiles would pass without
    // checking anything.
    ASSERT_FALSE(installed_.empty());
  }

  fs::path Root() const { return scratch_.Path() / "root"; }
  fs::path Installed(const std::string& path) const { return Root() / "usr/local" / path; }
  const std::vector<fs::path>& InstalledFiles() const { return installed_; }
  const fs::path& Scratch() const { return scratch_.Path(); }

 private:
  // The directory is named by prefix and process id, so each fixture removes and recreates the
  // same path, and its destructor takes the whole install away.
  phonebookfiles::ScratchDirectory scratch_{"install-test-"};
  std::vector<fs::path> installed_;
};

TEST_F(InstallTest, InstalledProgramsStart_AndTheMenuRunsThemOnTheInstalledSample) {
  const support::CommandResult notice = support::RunCommand({Installed("bin/recview").string()});
  EXPECT_EQ(notice.exitCode, 0) << notice.err;
  EXPECT_EQ(notice.out, "File used by VELDORIN.EXE  \n");

  const fs::path book = Scratch() / "book";
  fs::create_directory(book);
  // The menu gets a copy, so the installed sample is not changed by the run; the copy gains
  // VELDCOL.ORS, which is checked at the end.
  for (const auto& entry : fs::directory_iterator(Installed("share/phonebook/sample"))) {
    fs::copy_file(entry.path(), book / entry.path().filename());
  }
  tmux::SessionOptions options;
  // With only system directories on PATH, the programs the menu starts cannot come from a PATH
  // entry and must be found beside it.
  options.environment["PATH"] = "/usr/bin:/bin";  // the programs are found beside the menu
  options.environment["PHONEBOOK_KEEP_SCREEN"] = "";
  // Standard error goes to report in the session's scratch directory, which must stay empty.
  tmux::TmuxSession session(Installed("bin/veldorin").string() + " " + book.string() + " 2> report", options);
  ASSERT_TRUE(session.WaitForText("35 records"));

  session.SendText("b");
  ASSERT_TRUE(session.WaitForText("Record(s)"));
  EXPECT_NE(session.Row(10).find("Grace           Abbott"), std::string::npos) << session.Row(10);
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Telephone Book"));
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(tmux::ReadFile(session.ScratchDirectory() / "report"), "");
  EXPECT_TRUE(fs::is_regular_file(book / "VELDCOL.ORS"));
}

TEST_F(InstallTest, UninstallRemovesExactlyTheInstalledFiles) {
  for (const fs::path& file : InstalledFiles()) ASSERT_TRUE(fs::is_regular_file(file)) << file;
  const fs::path manifest = Scratch() / "manifest";
  fs::copy_file(BuildDir / "install_manifest.txt", manifest);
  // A file the install did not put in place, inside an installed directory, must survive, since
  // only files named in the manifest are removed.
  const fs::path usersOwn = Installed("share/phonebook/sample/NOTES.TXT");
  std::ofstream(usersOwn) << "kept";

  const std::vector<std::string> uninstall = {CMAKE_COMMAND, "-DMANIFEST=" + manifest.string(), "-P",
                                              (SourceDir / "packaging/uninstall.cmake").string()};
  // DESTDIR is passed to the script as it was to the install, so the manifest's paths resolve
  // under the scratch root.
  const std::vector<std::string> destdir = {"DESTDIR=" + Root().string()};
  const support::CommandResult removed = support::RunCommand(uninstall, destdir);
  ASSERT_EQ(removed.exitCode, 0) << removed.out << removed.err;
  for (const fs::path& file : InstalledFiles()) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(usersOwn));

  // A second run finds nothing left to remove, and says so without failing.
  const support::CommandResult again = support::RunCommand(uninstall, destdir);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("Already gone"), std::string::npos) << again.out;
}

TEST(Uninstall, WithoutAManifestSaysThatNothingWasInstalled) {
  const support::CommandResult result = support::RunCommand(
      {CMAKE_COMMAND, "-DMANIFEST=/nonexistent/installed_files.txt", "-P", (SourceDir / "packaging/uninstall.cmake").string()});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("No install manifest"), std::string::npos) << result.err;
}

}  // namespace

// Where the menu keeps the phone book and where it finds the programs.
#include "veldorin/places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/support/screentest.h"

namespace {

namespace fs = std::filesystem;

// The map is captured by copy, so the pointers returned stay valid as long as the returned
// Environment lives; an unset name gives nullptr.
places::Environment EnvironmentOf(const std::map<std::string, std::string>& variables) {
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(DataDirectory, FollowsTheBaseDirectoryRules) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string directory;  // empty: none
  };
  // An absolute XDG_DATA_HOME is used. An empty or relative one falls back to HOME/.local/share,
  // and a relative or missing HOME gives no directory at all.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ann"}}, "/data/veldorin"},
      {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/veldorin"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/veldorin"},
      {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/veldorin"},
      {{{"HOME", "ann"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    const auto directory = places::DefaultDataDirectory(EnvironmentOf(c.environment));
    // No directory compares as the empty string.
    EXPECT_EQ(directory ? directory->string() : "", c.directory);
  }
}

class VeldorinPlacesTest : public support::ScreenTest {};

TEST_F(VeldorinPlacesTest, TheDataDirectoryIsMadeWithItsParentsForTheUserAlone) {
  const fs::path book = directory / "share" / "veldorin";
  // The result is an error code, empty on success, and parents are made too.
  EXPECT_FALSE(places::MakeDataDirectory(book));
  EXPECT_TRUE(fs::is_directory(book));
  struct stat status {};
  ASSERT_EQ(::stat(book.c_str(), &status), 0);
  // The folder is for its owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_FALSE(places::MakeDataDirectory(book)) << "one that exists is fine";
  // A relative path is made below the current folder, here the test's directory.
  EXPECT_FALSE(places::MakeDataDirectory("relative/book"));
  EXPECT_TRUE(fs::is_directory(directory / "relative" / "book"));

  std::ofstream(directory / "file") << "x";
  // A file in the way fails, whether it is the folder itself or one of its parents.
  EXPECT_EQ(places::MakeDataDirectory(directory / "file"), std::errc::not_a_directory);
  EXPECT_EQ(places::MakeDataDirectory(directory / "file" / "book"), std::errc::not_a_directory);
}

TEST(ProgramDirectories, BesideTheMenuFirstThenTheAbsoluteOnesOfPath) {
  using Directories = std::vector<fs::path>;
  // The menu's own folder comes first; empty PATH entries and relative ones such as bin and . are
  // dropped.
  EXPECT_EQ(places::ProgramDirectories("/opt/pb/bin", "/usr/bin::bin:.:/bin:"),
            (Directories{"/opt/pb/bin", "/usr/bin", "/bin"}));
  EXPECT_EQ(places::ProgramDirectories("", nullptr), Directories{});
  // The menu's own folder is the one that holds the running executable.
  EXPECT_EQ(places::OwnDirectory(), fs::canonical("/proc/self/exe").parent_path());
}

TEST_F(VeldorinPlacesTest, TheFirstExecutableOfTheNameIsFound) {
  for (const char* folder : {"a", "b", "c"}) fs::create_directory(directory / folder);
  const auto program = [&](const char* folder, mode_t mode) {
    const fs::path file = directory / folder / "recview";
    std::ofstream(file) << "#!/bin/sh\n";
    ::chmod(file.c_str(), mode);
  };
  // Only folder c holds a usable program: a's copy is not executable, and b's is a directory.
  program("a", 0644);  // not executable
  fs::create_directory(directory / "b" / "recview");
  program("c", 0755);
  const std::vector<fs::path> directories{directory / "a", directory / "b", directory / "c"};
  EXPECT_EQ(places::FindProgram("recview", directories), directory / "c" / "recview");
  // A name found nowhere gives nullopt.
  EXPECT_EQ(places::FindProgram("recsort", directories), std::nullopt);
}

}  // namespace

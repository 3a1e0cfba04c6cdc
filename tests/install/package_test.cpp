// The Debian package as `make deb` leaves it: unpacked into a scratch root, the files it
// holds, the dependencies its control part names, lintian's verdict, the data files the
// programs read, and its programs started from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/phonefile.h"
#include "tests/support/command.h"
#include "veldorin/colourfile.h"

namespace {

namespace fs = std::filesystem;

const fs::path Package = PACKAGE_FILE;

// Unpacks the package once for the whole suite into a scratch root named with the process id,
// shared by every test through static pointers.
class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("package-test-" + std::to_string(::getpid())));
    fs::remove_all(*root_);
    if (!fs::is_regular_file(Package)) return;
    // dpkg-deb -x extracts only the data part, without installing it.
    unpacking_ = new support::CommandResult(support::RunCommand({"dpkg-deb", "-x", Package.string(), root_->string()}));
  }
  // A missing package fails every test rather than skipping it: make test builds it first.
  void SetUp() override {
    // This check must come first: with no package, unpacking_ stays null and the next line would
    // dereference it.
    ASSERT_TRUE(fs::is_regular_file(Package)) << Package << " is missing: make deb builds it";
    ASSERT_EQ(unpacking_->exitCode, 0) << unpacking_->err;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
    delete unpacking_;
  }
  static const fs::path& Root() { return *root_; }

 private:
  static inline fs::path* root_ = nullptr;
  static inline support::CommandResult* unpacking_ = nullptr;
};

// Paths come back relative to the root, such as usr/bin/recedit, and directories are left out, so
// an empty directory adds nothing.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// The list must match exactly, so an extra file fails too: five fixed entries plus two for each of
// six programs, seventeen in all.
TEST_F(PackageTest, HoldsTheProgramsTheirPagesTheDataFilesAndTheCopyright) {
  std::set<std::string> expected = {
      "usr/share/phonebook/VELDCOL.ORS",     "usr/share/phonebook/sample/VELDOR{}.DAT",
      "usr/share/phonebook/sample/VELDOR{}.IDX", "usr/share/doc/phonebook/copyright",
      "usr/share/doc/phonebook/changelog.gz",
  };
  for (const char* program : {"veldorin", "recedit", "recview", "recsort", "splash", "recport"}) {
    expected.insert(std::string("usr/bin/") + program);
    expected.insert(std::string("usr/share/man/man1/") + program + ".1.gz");
  }
  EXPECT_EQ(FilesUnder(Root()), expected);
}

// dpkg-deb -I indents each field by one space; the leading newline in the key stops Depends from
// matching inside Pre-Depends. The value runs to the end of its line, e.g. "phonebook" from "\n
// Package: phonebook\n", and an absent field gives an empty string.
std::string ControlField(const std::string& control, const std::string& name) {
  const std::string start = "\n " + name + ": ";
  const std::size_t at = control.find(start);
  if (at == std::string::npos) return "";
  const std::size_t from = at + start.size();
  return control.substr(from, control.find('\n', from) - from);
}

TEST_F(PackageTest, NamesTheLibrariesAndTheFontItNeeds) {
  const support::CommandResult info = support::RunCommand({"dpkg-deb", "-I", Package.string()});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const std::string depends = ControlField(info.out, "Depends");
  for (const char* needed : {"libc6", "libstdc++6", "libtinfo6", "libcups2", "libsdl2-2.0-0", "libsixel1", "zlib1g",
                             "libcsv3", "libcurl4", "libxml2", "hershey-fonts-data", "libcairo2", "libpaper1",
                             "fonts-dejavu-core"}) {
    // A substring search, so version bounds or alternatives around a name do not matter.
    EXPECT_NE(depends.find(needed), std::string::npos) << needed << " is not in: " << depends;
  }
  // The package holds the programs as built for use, without the test build's sanitizers.
  EXPECT_EQ(depends.find("libasan"), std::string::npos) << depends;
  EXPECT_EQ(depends.find("libubsan"), std::string::npos) << depends;
  EXPECT_EQ(ControlField(info.out, "Package"), "phonebook");
  // An absent field also gives an empty string, so this catches both an absent and an empty
  // description.
  EXPECT_NE(ControlField(info.out, "Description"), "");
}

TEST_F(PackageTest, LintianFindsNoError) {
  // lintian exits non-zero on an error tag, and the output is also searched for the E: prefix of
  // error lines.
  const support::CommandResult lintian = support::RunCommand({"lintian", "--fail-on", "error", Package.string()});
  EXPECT_EQ(lintian.exitCode, 0) << lintian.out << lintian.err;
  EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;
}

TEST_F(PackageTest, ItsProgramsStartFromTheUnpackedRoot) {
  struct Start {
    const char* program;
    const char* argument;
    const char* output;
  };
  // A null argument starts the program with no parameter, so it prints its notice; the trailing
  // blanks are part of each text.
  const Start starts[] = {
      {"recedit", nullptr, "File used by VELDORIN.EXE  \n"},
      {"recview", nullptr, "File used by VELDORIN.EXE  \n"},
      {"recsort", nullptr, "File used by VELDORIN.EXE \n"},
      {"splash", nullptr, "Graphics file used by VELDORIN.EXE  \n"},
      {"veldorin", "--help", "Usage: veldorin [FOLDER]\n"},
      {"recport", "--help", "Usage: recport export "},
  };
  for (const Start& start : starts) {
    std::vector<std::string> command = {(Root() / "usr/bin" / start.program).string()};
    if (start.argument) command.emplace_back(start.argument);
    const support::CommandResult result = support::RunCommand(command);
    EXPECT_EQ(result.exitCode, 0) << start.program << ": " << result.err;
    // Only a prefix as long as the expected text is compared, so the rest of recport's help is
    // free.
    EXPECT_EQ(result.out.substr(0, std::string(start.output).size()), start.output) << start.program;
  }
}

// The current directory for the life of the object.
class InDirectory {
 public:
  // The old directory is saved before the change so the destructor can return to it; copies are
  // refused so it is restored once.
  explicit InDirectory(const fs::path& directory) : previous_(fs::current_path()) { fs::current_path(directory); }
  ~InDirectory() { fs::current_path(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path previous_;
};

// The phonefile classes open their files by name in the current directory, so the sample directory
// is made current first.
TEST_F(PackageTest, SampleBookIsIndexedAndTheColourFileIsTheMenusOwn) {
  {
    const InDirectory sample(Root() / "usr/share/phonebook/sample");
    phonefile::LastNames names;
    ASSERT_TRUE(names.Open());
    ASSERT_EQ(names.Count(), 35);
    EXPECT_EQ(fs::file_size(phonefile::DataFileName), 35u * phonefile::RecordSize);
    std::string expectedIndex;
    for (phonefile::RecordNumber k = 1; k <= names.Count(); ++k) {
      // Each index line is "!", the number, three blanks, "!", the last name and CR LF, e.g. "!1
      // !Abbott\r\n"; record 10 gives "!10   !".
      expectedIndex += "!" + std::to_string(k) + "   !" + std::string(names.Of(k)) + "\r\n";
    }
    std::ifstream index(std::string(phonefile::IndexFileName), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(index), std::istreambuf_iterator<char>()), expectedIndex);
    EXPECT_EQ(names.Of(1), "Abbott");
  }
  // The block has ended, so the sample directory was left before the colour file is checked one
  // level up.
  const InDirectory data(Root() / "usr/share/phonebook");
  const colourfile::State state = colourfile::Inspect();
  EXPECT_EQ(state.condition, colourfile::Condition::Ours);
  EXPECT_EQ(state.colours, colourfile::DefaultColours());
}

}  // namespace

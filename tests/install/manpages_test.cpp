// The manual pages: one for each installed program, rendered by groff without a warning,
// and together naming every setting the programs read from the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/command.h"

namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = SOURCE_DIR;
const fs::path ManDir = SourceDir / "man";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ManualPage : public testing::TestWithParam<const char*> {};

TEST_P(ManualPage, RendersWithoutWarnings) {
  const fs::path page = ManDir / (std::string(GetParam()) + ".1");
  ASSERT_TRUE(fs::is_regular_file(page)) << page;
  for (const char* device : {"-Tps", "-Tutf8", "-Tascii"}) {
    const support::CommandResult result = support::RunCommand({"groff", "-man", "-ww", "-z", device, page.string()});
    EXPECT_EQ(result.exitCode, 0) << device;
    EXPECT_EQ(result.err, "") << device;
  }
}

TEST_P(ManualPage, HasTheSectionsOfAProgramPage) {
  const std::string text = ReadText(ManDir / (std::string(GetParam()) + ".1"));
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT\n", "FILES",
                              "EXAMPLES", "SEE ALSO"}) {
    EXPECT_NE(text.find(std::string(".SH ") + section), std::string::npos) << section;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage,
                         testing::Values("veldorin", "recedit", "recview", "recsort", "splash", "recport"));

// Every setting the programs' sources read, outside the tests: a name given to getenv or
// to the menu's environment reader, or a constant that names a variable.
std::set<std::string> SettingsRead() {
  const std::regex call(R"re((?:getenv|environment)\("([A-Z][A-Z0-9_]*)"\)|Variable = "([A-Z][A-Z0-9_]*)")re");
  std::set<std::string> names;
  for (const char* folder : {"platform", "common", "recedit", "recview", "recsort", "splash", "veldorin", "recport"}) {
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string text = ReadText(entry.path());
      for (std::sregex_iterator match(text.begin(), text.end(), call), end; match != end; ++match) {
        names.insert((*match)[1].matched ? (*match)[1] : (*match)[2]);
      }
    }
  }
  return names;
}

TEST(ManualPages, NameEverySettingTheProgramsRead) {
  std::string pages;
  for (const auto& entry : fs::directory_iterator(ManDir)) pages += ReadText(entry.path());
  const std::set<std::string> names = SettingsRead();
  // Each way of reading one is found.
  for (const char* known : {"VELDOR_PRINTER", "XDG_DATA_HOME", "PHONEBOOK_KEEP_SCREEN"}) ASSERT_TRUE(names.contains(known));
  for (const std::string& name : names) {
    const std::regex word("(^|[^A-Z_])" + name + "([^A-Z_]|$)");
    EXPECT_TRUE(std::regex_search(pages, word)) << name << " is read but no page explains it";
  }
}

}  // namespace

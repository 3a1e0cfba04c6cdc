// Runs a fuzz target over the files given, and over every file in the folders given: the
// corpus as a regression test, without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void RunOn(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  // The targets change directory, so every name is made absolute before the first runs.
  std::vector<std::filesystem::path> given;
  for (int i = 1; i < argc; ++i) given.push_back(std::filesystem::absolute(argv[i]));
  for (const std::filesystem::path& place : given) {
    if (std::filesystem::is_directory(place)) {
      for (const auto& entry : std::filesystem::directory_iterator(place)) {
        if (!entry.is_regular_file()) continue;
        RunOn(entry.path());
        ++inputs;
      }
    } else {
      RunOn(place);
      ++inputs;
    }
  }
  std::fprintf(stderr, "%d inputs ran\n", inputs);
  return inputs > 0 ? 0 : 1;
}

// Made-up names for large phone books in the benchmarks: two to four syllables, a capital
// first, the same ones for the same seed.
#pragma once

#include <random>
#include <string>

namespace benchnames {

inline std::string RandomName(std::mt19937& random) {
  static const char* const syllables[] = {"an", "ber", "cor", "dan", "el", "fis", "gor", "han", "is", "jo",
                                          "kel", "lin", "mor", "ne", "os", "per", "qui", "ros", "sm", "th"};
  std::string name;
  const int parts = 2 + static_cast<int>(random() % 3);
  for (int i = 0; i < parts; ++i) name += syllables[random() % 20];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

}  // namespace benchnames

// Made-up names for large phone books in the benchmarks: two to four syllables, a capital
// first, the same ones for the same seed; and a book of such records with every field filled.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/phonefile.h"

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

// VELDOR{}.DAT in the directory: count records with every field filled, the memo lines with
// characters outside ASCII, in no order.
inline void WritePhoneBook(const std::filesystem::path& directory, int count) {
  std::mt19937 random(42);
  std::filesystem::create_directories(directory);
  std::ofstream data(directory / std::string(phonefile::DataFileName), std::ios::binary | std::ios::trunc);
  for (int k = 1; k <= count; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.FirstName.Assign(RandomName(random).substr(0, 10));
    record.LastName.Assign(RandomName(random));
    record.Street.Assign(std::to_string(k % 999 + 1) + " " + RandomName(random) + " St");
    record.City.Assign(RandomName(random));
    record.State.Assign("NY");
    record.ZipCode.Assign(std::to_string(10000 + k % 89999));
    record.Telephone.Assign("(555) " + std::to_string(1000000 + k).substr(1, 3) + "-" + std::to_string(k % 10000));
    record.Extension.Assign(std::to_string(k % 1000));
    record.Company.Assign(RandomName(random) + ", Inc.");
    record.Memo1.Assign("Caf\x82 " + RandomName(random) + "; met in " + RandomName(random));
    record.Memo2.Assign("second line \xB3 " + RandomName(random));
    data.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
}

}  // namespace benchnames

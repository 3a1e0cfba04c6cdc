#include "common/storedtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(CapitaliseWords, OnlyABlankStartsAWord) {
  const std::vector<TextCase> cases{
      {"JOHN o'REILLY", "John O'reilly"},
      {"mc donald", "Mc Donald"},
      {"smith-jones", "Smith-jones"},
      {"3rd street", "3Rd Street"},
      {"  ann", "  Ann"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(storedtext::CapitaliseWords(c.input), c.expected) << c.input;
}

// Imported and typed names are stored alike: a word that begins with a letter of code page
// 437 beyond A-Z takes it as its capital, and the rest of the word is small.
TEST(CapitaliseWords, ALetterOfTheCodePageBeginsAWordLikeAnyLetter) {
  const std::vector<TextCase> cases{
      {"\x94zt\x81rk", "\x99zt\x81rk"},           // öztürk -> Öztürk
      {"\x99ZT\x9ARK", "\x99zt\x81rk"},           // ÖZTÜRK -> Öztürk
      {"\x82mile", "\x90mile"},                     // émile -> Émile
      {"\x80" "EL\x80IK", "\x80" "el\x87ik"},      // ÇELÇIK -> Çelçik
      {"m\x9ALLER", "M\x81ller"},                   // mÜLLER -> Müller
      {"garc\xA1" "a l\xA2pez", "Garc\xA1" "a L\xA2pez"},  // í and ó have no capital: they stay
      {"\xA0lvaro", "\xA0lvaro"},                   // álvaro: á has none, yet it is the capital
      {"3\x94z", "3\x99z"},                         // the wait passes digits, as for A-Z
      {"van der berg", "Van Der Berg"},
      {"o'neil", "O'neil"},
      {"12", "12"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(storedtext::CapitaliseWords(c.input), c.expected) << c.input;
}

TEST(CaseConversion, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(storedtext::UpperText("ab1\x81"), "AB1\x81");  // u umlaut stays
  EXPECT_EQ(storedtext::UpperText("Zz{`@"), "ZZ{`@");
  EXPECT_EQ(storedtext::LowerText("AB1\x9A"), "ab1\x9A");  // capital U umlaut stays
  EXPECT_EQ(storedtext::LowerText("Aa[@"), "aa[@");
}

}  // namespace

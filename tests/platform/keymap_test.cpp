#include "platform/terminal/keymap.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "platform/keycodes.h"

namespace {

using keycode::Extended;

// Key strings as an xterm-like description names them.
const std::map<std::string, std::string> XtermKeys = {
    {"kf1", "\x1bOP"},    {"kf5", "\x1b[15~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"khome", "\x1bOH"},
    {"kend", "\x1bOF"},   {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"},  {"kcub1", "\x1bOD"},  {"kcuf1", "\x1bOC"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"}, {"kcbt", "\x1b[Z"},
    {"kbs", "\b"},        {"kent", "\x1bOM"},  {"ka1", "\x1bOw"},    {"kb2", "\x1bOu"},
};

std::vector<keymap::Sequence> SequencesFrom(const std::map<std::string, std::string>& keys) {
  return keymap::SequencesOf([&](const char* name) {
    const auto key = keys.find(name);
    return key == keys.end() ? std::string() : key->second;
  });
}

// Feeds the bytes in one piece, then lets the wait for more run out.
std::vector<int> Decode(const std::string& bytes, const std::map<std::string, std::string>& keys = XtermKeys) {
  keymap::Decoder decoder(SequencesFrom(keys));
  decoder.Feed(bytes);
  decoder.Flush();
  std::vector<int> decoded;
  while (const auto key = decoder.NextKey()) decoded.push_back(*key);
  return decoded;
}

class KeymapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

struct DecodeCase {
  std::string bytes;
  std::vector<int> keys;
};

void ExpectDecoded(const std::vector<DecodeCase>& cases, const std::map<std::string, std::string>& keys = XtermKeys) {
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(Decode(bytes, keys), expected) << testing::PrintToString(bytes);
}

TEST_F(KeymapTest, KeysTheDescriptionNamesBecomePcKeys) {
  ExpectDecoded({
      {"\x1bOP", {Extended(59)}},  {"\x1b[15~", {Extended(63)}}, {"\x1b[23~", {Extended(133)}},
      {"\x1b[24~", {Extended(134)}}, {"\x1bOH", {Extended(71)}},  {"\x1bOF", {Extended(79)}},
      {"\x1bOA", {Extended(72)}},  {"\x1bOB", {Extended(80)}},   {"\x1bOD", {Extended(75)}},
      {"\x1bOC", {Extended(77)}},  {"\x1b[5~", {Extended(73)}},  {"\x1b[6~", {Extended(81)}},
      {"\x1b[2~", {Extended(82)}}, {"\x1b[3~", {Extended(83)}},  {"\x1b[Z", {Extended(15)}},
      {"\b", {8}},                 {"\x1bOA\x1bOB", {Extended(72), Extended(80)}},
  });
}

// The keypad in application mode, whatever the description says (tmux-256color and screen
// name none of these; xterm takes its corners for cursor keys).
TEST_F(KeymapTest, KeypadActsAsTheMainKeyboard) {
  const std::vector<DecodeCase> cases = {
      {"\x1bOM", {13}},  {"\x1bOp", {'0'}}, {"\x1bOq", {'1'}}, {"\x1bOu", {'5'}}, {"\x1bOw", {'7'}},
      {"\x1bOy", {'9'}}, {"\x1bOo", {'/'}}, {"\x1bOj", {'*'}}, {"\x1bOm", {'-'}}, {"\x1bOk", {'+'}},
      {"\x1bOn", {'.'}}, {"\x1bOl", {','}}, {"\x1bOX", {'='}},
  };
  ExpectDecoded(cases);
  ExpectDecoded(cases, {});
}

TEST_F(KeymapTest, CharactersBecomeTheirPcCodes) {
  ExpectDecoded({
      {"a", {'a'}},       {"Z~ ", {'Z', '~', ' '}}, {"\r", {13}},           {"\n", {10}},
      {"\t", {9}},        {"\x7f", {8}},            {"\x01\x19", {1, 25}},  {std::string(1, '\0'), {Extended(3)}},
      {"é", {130}},       {"Ç", {128}},             {"£ß", {156, 225}},     {"\u00a0", {255}},
      {"€ж", {}},         {"x€y", {'x', 'y'}},
  });
}

TEST_F(KeymapTest, EscWithALetterOrDigitIsAlt) {
  ExpectDecoded({
      {"\x1bp", {Extended(25)}}, {"\x1bP", {Extended(25)}}, {"\x1bq", {Extended(16)}},  {"\x1b" "a", {Extended(30)}},
      {"\x1bL", {Extended(38)}}, {"\x1bz", {Extended(44)}}, {"\x1bm", {Extended(50)}},  {"\x1b" "1", {Extended(120)}},
      {"\x1b" "9", {Extended(128)}}, {"\x1b" "0", {Extended(129)}}, {"\x1bO", {Extended(24)}},
  });
}

TEST_F(KeymapTest, EscWithAnythingElseGivesEscAndThatKey) {
  ExpectDecoded({
      {"\x1b", {27}},
      {"\x1b\r", {27, 13}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b-", {27, '-'}},
      {"\x1bé", {27, 130}},
      {"\x1b\x1bOA", {27, Extended(72)}},
      {"\x1b€", {27}},
  });
}

// A key nobody here knows (Ctrl with an arrow, say) is dropped rather than typed as text.
TEST_F(KeymapTest, UnknownControlSequencesAreDropped) {
  ExpectDecoded({
      {"\x1b[1;5A", {}},
      {"\x1b[1;5Ax", {'x'}},
      {"\x1b[200~", {}},
  });
}

// Input the locale cannot decode never stops typing: the bytes are dropped, the next key comes.
TEST_F(KeymapTest, UndecodableBytesAreDroppedAndTypingGoesOn) {
  ExpectDecoded({
      {"\xe9", {}},                 // Latin-1 é, an unfinished sequence in UTF-8
      {"\xe9x", {'x'}},             // broken off by the next character
      {"\xff\xfex", {'x'}},         // never valid in UTF-8
      {"\x80" "a", {'a'}},          // a continuation byte alone
      {"\xc3\xa9\xe9\xc3\xa9", {130, 130}},
  });
}

TEST_F(KeymapTest, UnderTheCLocaleEveryByteBeyondAsciiIsDropped) {
  std::setlocale(LC_CTYPE, "C");
  ExpectDecoded({{"\xc3\xa9x", {'x'}}, {"\xe9", {}}, {"ab", {'a', 'b'}}});
}

TEST_F(KeymapTest, PartsOfAKeyWaitForTheRest) {
  keymap::Decoder decoder(SequencesFrom(XtermKeys));
  const std::vector<std::string> pieces = {"\x1b", "O", "P", "\xc3", "\xa9", "\x1b[", "3~"};
  std::vector<int> keys;
  for (const std::string& piece : pieces) {
    decoder.Feed(piece);
    while (const auto key = decoder.NextKey()) keys.push_back(*key);
  }
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_EQ(keys, (std::vector<int>{Extended(59), 130, Extended(83)}));
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(decoder.NextKey(), std::nullopt);
  decoder.Flush();
  EXPECT_EQ(decoder.NextKey(), 27);
}

}  // namespace

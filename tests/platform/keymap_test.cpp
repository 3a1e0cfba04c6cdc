#include "platform/keymap.h"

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

keymap::KeyTable SequencesFrom(const std::map<std::string, std::string>& keys) {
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

// Keys vt100's description names (it has no Home, End, PgUp or PgDn of its own).
const std::map<std::string, std::string> Vt100Keys = {
    {"kf1", "\x1bOP"},  {"kf2", "\x1bOQ"},  {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"}, {"kcub1", "\x1bOD"},
    {"kcuf1", "\x1bOC"}, {"kbs", "\b"},      {"kent", "\x1bOM"},  {"ka1", "\x1bOq"},  {"kb2", "\x1bOr"},
};

// What xterm, vt220, rxvt, tmux and the linux console send for the cursor, editing and
// function keys reaches the program whatever the description says: TERM=xterm-256color
// inside tmux, TERM=vt100 on an xterm, or no description at all.
TEST_F(KeymapTest, KeysAsTerminalsCommonlySendThemWhateverTheDescription) {
  const std::vector<DecodeCase> cases = {
      {"\x1b[1~", {Extended(71)}},   {"\x1b[4~", {Extended(79)}},   {"\x1b[H", {Extended(71)}},
      {"\x1b[F", {Extended(79)}},    {"\x1bOH", {Extended(71)}},    {"\x1bOF", {Extended(79)}},
      {"\x1b[7~", {Extended(71)}},   {"\x1b[8~", {Extended(79)}},   {"\x1b[5~", {Extended(73)}},
      {"\x1b[6~", {Extended(81)}},   {"\x1b[2~", {Extended(82)}},   {"\x1b[3~", {Extended(83)}},
      {"\x1b[A", {Extended(72)}},    {"\x1b[B", {Extended(80)}},    {"\x1b[C", {Extended(77)}},
      {"\x1b[D", {Extended(75)}},    {"\x1bOA", {Extended(72)}},    {"\x1bOD", {Extended(75)}},
      {"\x1bOP", {Extended(59)}},    {"\x1bOS", {Extended(62)}},    {"\x1b[11~", {Extended(59)}},
      {"\x1b[14~", {Extended(62)}},  {"\x1b[15~", {Extended(63)}},  {"\x1b[17~", {Extended(64)}},
      {"\x1b[21~", {Extended(68)}},  {"\x1b[23~", {Extended(133)}}, {"\x1b[24~", {Extended(134)}},
      {"\x1b[[A", {Extended(59)}},   {"\x1b[[E", {Extended(63)}},   {"\x1b[Z", {Extended(15)}},
      {"\x1b[1~\x1b[4~x", {Extended(71), Extended(79), 'x'}},
  };
  ExpectDecoded(cases);
  ExpectDecoded(cases, Vt100Keys);
  ExpectDecoded(cases, {});
  keymap::Decoder decoder(keymap::CommonSequences());
  decoder.Feed("\x1b[1~");
  EXPECT_EQ(decoder.NextKey(), Extended(71));
}

// Shift, Ctrl and Alt with a key, as xterm (CSI 1 ; modifier letter, CSI number ; modifier ~)
// and rxvt ($ Shift, ^ Ctrl, @ both; small letters for arrows) send them, give the PC's codes:
// Alt before Ctrl before Shift, and Shift leaves cursor and editing keys as they are.
TEST_F(KeymapTest, KeysWithShiftCtrlOrAltGiveThePcCodes) {
  ExpectDecoded({
      {"\x1b[1;2A", {Extended(72)}},   {"\x1b[1;5A", {Extended(141)}},  {"\x1b[1;3A", {Extended(152)}},
      {"\x1b[1;5B", {Extended(145)}},  {"\x1b[1;5D", {Extended(115)}},  {"\x1b[1;5C", {Extended(116)}},
      {"\x1b[1;3D", {Extended(155)}},  {"\x1b[1;7C", {Extended(157)}},  {"\x1b[1;6C", {Extended(116)}},
      {"\x1b[1;8B", {Extended(160)}},  {"\x1b[1;5H", {Extended(119)}},  {"\x1b[1;5F", {Extended(117)}},
      {"\x1b[1;3H", {Extended(151)}},  {"\x1b[1;4F", {Extended(159)}},  {"\x1b[5;5~", {Extended(132)}},
      {"\x1b[6;5~", {Extended(118)}},  {"\x1b[5;3~", {Extended(153)}},  {"\x1b[6;3~", {Extended(161)}},
      {"\x1b[2;5~", {Extended(146)}},  {"\x1b[3;5~", {Extended(147)}},  {"\x1b[3;2~", {Extended(83)}},
      {"\x1b[2;3~", {Extended(162)}},  {"\x1b[3;3~", {Extended(163)}},  {"\x1b[1;2P", {Extended(84)}},
      {"\x1b[1;5P", {Extended(94)}},   {"\x1b[1;3P", {Extended(104)}},  {"\x1b[1;2S", {Extended(87)}},
      {"\x1b[15;2~", {Extended(88)}},  {"\x1b[21;5~", {Extended(103)}}, {"\x1b[20;3~", {Extended(112)}},
      {"\x1b[23;2~", {Extended(135)}}, {"\x1b[24;2~", {Extended(136)}}, {"\x1b[23;5~", {Extended(137)}},
      {"\x1b[24;3~", {Extended(140)}}, {"\x1b[7^", {Extended(119)}},    {"\x1b[8$", {Extended(79)}},
      {"\x1b[11^", {Extended(94)}},    {"\x1b[12$", {Extended(85)}},    {"\x1b[23@", {Extended(137)}},
      {"\x1b[a", {Extended(72)}},      {"\x1b[d", {Extended(75)}},      {"\x1bOc", {Extended(116)}},
      {"\x1bOb", {Extended(145)}},
  });
}

// Where the description gives bytes of a common sequence a meaning of its own, as a key or
// as a key followed by more, the description's meaning stands.
TEST_F(KeymapTest, TheDescriptionsOwnSequencesWin) {
  ExpectDecoded({{"\x1b[1~", {Extended(68)}}, {"\x1b[4~", {Extended(79)}}}, {{"kf10", "\x1b[1~"}});
  ExpectDecoded({{"\x1b[15~", {Extended(60), '5', '~'}}, {"\x1b[17~", {Extended(60), '7', '~'}}, {"\x1b[2~", {Extended(82)}}},
                {{"kf2", "\x1b[1"}});
  ExpectDecoded({{"\x1b[H", {Extended(79)}}, {"\x1b[F", {Extended(79)}}}, {{"kslt", "\x1b[H"}});
}

TEST_F(KeymapTest, CharactersBecomeTheirPcCodes) {
  ExpectDecoded({
      {"a", {'a'}},       {"Z~ ", {'Z', '~', ' '}}, {"\r", {13}},           {"\n", {10}},
      {"\t", {9}},        {"\x7f", {8}},            {"\x01\x03\x19", {1, 3, 25}},  {std::string(1, '\0'), {Extended(3)}},
      {"é", {130}},       {"Ç", {128}},             {"£ß", {156, 225}},     {"\u00a0", {255}},
      {"€ж", {}},         {"x€y", {'x', 'y'}},
  });
}

TEST_F(KeymapTest, EscWithALetterOrDigitIsAlt) {
  ExpectDecoded({
      {"\x1bp", {Extended(25)}}, {"\x1bP", {Extended(25)}}, {"\x1bq", {Extended(16)}},  {"\x1b" "a", {Extended(30)}},
      {"\x1bL", {Extended(38)}}, {"\x1bz", {Extended(44)}}, {"\x1bm", {Extended(50)}},  {"\x1b" "1", {Extended(120)}},
      {"\x1b" "9", {Extended(128)}}, {"\x1b" "0", {Extended(129)}}, {"\x1bO", {Extended(24)}},
      {"\x1bx", {Extended(45)}},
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
      {"\x1b[", {27, '['}},
  });
}

// A key nobody here knows (the start of a paste, a keypad key without Num Lock) is dropped
// rather than typed as text.
TEST_F(KeymapTest, UnknownControlSequencesAreDropped) {
  ExpectDecoded({
      {"\x1b[200~", {}},
      {"\x1b[200~x", {'x'}},
      {"\x1b[1;5X", {}},
      {"\x1b[99;2~", {}},
      {"\x1bOE", {}},
      {"\x1bOEx", {'x'}},
  });
}

// A terminal that never ends its sequence does not hold the keys after it.
TEST_F(KeymapTest, AnOverlongSequenceIsNotHeld) {
  keymap::Decoder decoder(SequencesFrom(XtermKeys));
  decoder.Feed("\x1b[" + std::string(100, ';'));
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed("\x1bOA");
  std::vector<int> keys;
  while (const auto key = decoder.NextKey()) keys.push_back(*key);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), Extended(72));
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
  for (const std::string start : {"\x1b", "\x1b[", "\x1b[1;5", "\x1b[[", "\x1bO", "\xc3", "\xe2\x82"}) {
    decoder.Feed(start);
    EXPECT_TRUE(decoder.Waiting()) << testing::PrintToString(start);
    EXPECT_EQ(decoder.NextKey(), std::nullopt) << testing::PrintToString(start);
    decoder.Flush();
    decoder.DropKeys();
  }
  decoder.Feed("\x1b");
  decoder.Flush();
  EXPECT_EQ(decoder.NextKey(), 27);
}

struct EscDelayCase {
  const char* setting;
  int milliseconds;
};

// ESCDELAY is the user's, in milliseconds; no value may make Esc wait for ever or never.
TEST(EscDelay, TakesTheSettingWithinOneToAThousandMilliseconds) {
  const std::vector<EscDelayCase> cases = {
      {nullptr, 25},  {"", 25},     {"100", 100}, {"1", 1},         {"1000", 1000}, {"0", 1},
      {"-1", 1},      {"-500", 1},  {"5000", 1000}, {"2147483648", 1000}, {"99999999999999999999", 1000},
      {"abc", 25},    {"10ms", 25}, {" 10", 25},  {"-99999999999999999999", 25},
  };
  for (const EscDelayCase& escDelay : cases) {
    EXPECT_EQ(keymap::EscDelayOf(escDelay.setting), escDelay.milliseconds)
        << (escDelay.setting == nullptr ? "unset" : escDelay.setting);
  }
}

}  // namespace

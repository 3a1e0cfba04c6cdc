// Keys typed at the terminal as the program reads them: PC codes, extended keys as 0 and
// the scan code.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tmux/termcheck_session.h"

namespace {

using termcheck::Session;
using namespace std::chrono_literals;

// codes is the status row's text for the key: one number for a plain character, or "0" and a
// second number for an extended key.
struct NamedKey {
  std::string key;  // tmux key name
  std::string codes;
};

// Some pairs check that different keys give the same result: M-p and M-P both give "0 25", BSpace
// and C-h both give 8, and S-Down gives Down's "0 80".
const std::vector<NamedKey> NamedKeys = {
    {"F1", "0 59"},    {"F2", "0 60"},    {"F10", "0 68"},   {"F11", "0 133"}, {"F12", "0 134"},  {"Up", "0 72"},
    {"Down", "0 80"},  {"Left", "0 75"},  {"Right", "0 77"}, {"Home", "0 71"}, {"End", "0 79"},   {"PPage", "0 73"},
    {"NPage", "0 81"}, {"IC", "0 82"},    {"DC", "0 83"},    {"BTab", "0 15"}, {"Escape", "27"},   {"Enter", "13"},
    {"BSpace", "8"},   {"C-h", "8"},      {"Tab", "9"},      {"C-a", "1"},     {"C-s", "19"},     {"C-y", "25"},
    {"C-q", "17"},     {"M-p", "0 25"},   {"M-P", "0 25"},   {"M-q", "0 16"},  {"M-a", "0 30"},   {"M-l", "0 38"},
    {"M-z", "0 44"},   {"M-m", "0 50"},   {"M-1", "0 120"},  {"M-9", "0 128"}, {"M-0", "0 129"},  {"a", "97"},
    {"Z", "90"},       {"Space", "32"},   {"~", "126"},
    // With Shift, Ctrl or Alt held: the PC's own codes.
    {"C-Left", "0 115"}, {"C-Right", "0 116"}, {"M-Up", "0 152"},    {"S-Down", "0 80"},  {"C-Home", "0 119"},
    {"C-PPage", "0 132"}, {"S-F1", "0 84"},    {"C-F5", "0 98"},     {"M-F12", "0 140"},
};

// Under a TERM that is not the terminal's own (xterm's description inside tmux, vt100's on a
// terminal of today) the description names other bytes for these keys than the terminal
// sends; they arrive all the same.
const std::vector<NamedKey> KeysOfTodaysTerminals = {
    {"Home", "0 71"}, {"End", "0 79"}, {"PPage", "0 73"},  {"NPage", "0 81"},   {"IC", "0 82"},
    {"DC", "0 83"},   {"Up", "0 72"},  {"Left", "0 75"},   {"F1", "0 59"},      {"F5", "0 63"},
    {"F12", "0 134"}, {"S-F1", "0 84"}, {"Escape", "27"},  {"C-Right", "0 116"}, {"a", "97"},
};

// The keypad's Enter, digits and operators act as those of the main keyboard, also where the
// terminal description names none of what the keypad sends in application mode.
const std::vector<NamedKey> KeypadKeys = {{"KPEnter", "13"}, {"KP0", "48"}, {"KP5", "53"}, {"KP7", "55"},
                                          {"KP9", "57"},     {"KP/", "47"}, {"KP*", "42"}, {"KP-", "45"},
                                          {"KP+", "43"},     {"KP.", "46"}};

struct KeysUnderType {
  std::string term;
  // Points at one of the shared key lists, so several instantiations reuse a list without copying
  // it.
  const std::vector<NamedKey>* keys;
};

// Cases are shown by their TERM only.
void PrintTo(const KeysUnderType& value, std::ostream* out) { *out << value.term; }

class KeysByName : public ::testing::TestWithParam<KeysUnderType> {};

TEST_P(KeysByName, ArriveAsPcCodes) {
  tmux::SessionOptions options;
  options.environment["TERM"] = GetParam().term;
  Session session(options);
  ASSERT_TRUE(session.Started());
  // One session serves the whole list; Press adds one to the key count for each key, so a key that
  // gives no code makes its own check time out.
  for (const NamedKey& key : *GetParam().keys) EXPECT_EQ(session.Press({key.key}), key.codes) << key.key;
}

// Test names allow only letters, digits and underscores, so every other character becomes '_':
// "tmux-256color" gives "tmux_256color".
std::string TestName(const ::testing::TestParamInfo<KeysUnderType>& instance) {
  std::string name;
  for (char ch : instance.param.term) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

// The same TERM appears in several instantiations; the prefixes AllKeys, AnotherTerminalType and
// Keypad keep the full names apart.
INSTANTIATE_TEST_SUITE_P(AllKeys, KeysByName,
                         ::testing::Values(KeysUnderType{"tmux-256color", &NamedKeys}, KeysUnderType{"screen", &NamedKeys}),
                         TestName);
INSTANTIATE_TEST_SUITE_P(AnotherTerminalType, KeysByName,
                         ::testing::Values(KeysUnderType{"xterm-256color", &KeysOfTodaysTerminals},
                                           KeysUnderType{"vt100", &KeysOfTodaysTerminals}),
                         TestName);
INSTANTIATE_TEST_SUITE_P(Keypad, KeysByName,
                         ::testing::Values(KeysUnderType{"tmux-256color", &KeypadKeys}, KeysUnderType{"screen", &KeypadKeys},
                                           KeysUnderType{"xterm-256color", &KeypadKeys}, KeysUnderType{"vt100", &KeypadKeys}),
                         TestName);

struct TerminalBytes {
  std::string term;
  std::vector<std::pair<std::string, std::string>> keys;  // bytes the terminal sends, codes
};

void PrintTo(const TerminalBytes& value, std::ostream* out) { *out << value.term; }

class KeysByBytes : public ::testing::TestWithParam<TerminalBytes> {};

TEST_P(KeysByBytes, ArriveAsPcCodes) {
  tmux::SessionOptions options;
  options.environment["TERM"] = GetParam().term;
  Session session(options);
  ASSERT_TRUE(session.Started());
  // The failure message leaves out the first byte, so a leading escape byte is not printed raw.
  for (const auto& [bytes, codes] : GetParam().keys) EXPECT_EQ(session.PressBytes(bytes), codes) << bytes.substr(1);
}

// Each key is sent as raw bytes rather than by tmux key name, so these cases check the exact bytes
// the program reads under each TERM.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KeysByBytes,
    ::testing::Values(TerminalBytes{"xterm-256color",
                                    {{"\x1bOP", "0 59"},
                                     {"\x1b[15~", "0 63"},
                                     {"\x1b[23~", "0 133"},
                                     {"\x1bOA", "0 72"},
                                     {"\x1bOD", "0 75"},
                                     {"\x1bOH", "0 71"},
                                     {"\x1bOF", "0 79"},
                                     {"\x1b[5~", "0 73"},
                                     {"\x1b[6~", "0 81"},
                                     {"\x1b[2~", "0 82"},
                                     {"\x1b[3~", "0 83"},
                                     {"\x7f", "8"},
                                     {"\r", "13"},
                                     {"\x1bp", "0 25"},
                                     {"\x1b", "27"}}},
                      TerminalBytes{"linux",
                                    {{"\x1b[[A", "0 59"},
                                     {"\x1b[[E", "0 63"},
                                     {"\x1b[24~", "0 134"},
                                     {"\x1b[A", "0 72"},
                                     {"\x1b[1~", "0 71"},
                                     {"\x1b[4~", "0 79"},
                                     {"\x1b[5~", "0 73"},
                                     {"\x1b[3~", "0 83"},
                                     {"\x7f", "8"},
                                     {"\x1bp", "0 25"},
                                     {"\x1b", "27"}}}),
    [](const auto& instance) { return instance.param.term == "linux" ? std::string("Linux") : "Xterm"; });

// Each character is typed as text and must come out as one key whose code is its code page 437
// number.
TEST(TerminalKeys, TypedCharactersArriveInCodePage437) {
  Session session;
  ASSERT_TRUE(session.Started());
  const std::vector<std::pair<std::string, std::string>> characters = {
      {"é", "130"}, {"ü", "129"}, {"Ñ", "165"}, {"£", "156"}, {"½", "171"}, {"ß", "225"}};
  for (const auto& [text, codes] : characters) EXPECT_EQ(session.Type(text), codes) << text;
}

TEST(TerminalKeys, CharactersOutsideCodePage437AreIgnored) {
  Session session;
  ASSERT_TRUE(session.Started());
  session.Tmux().SendText("€ж");
  // x must be the first key read; if either character had given a key, the status count would have
  // passed 1 before x arrived.
  EXPECT_EQ(session.Press({"x"}), "120");
}

// What the locale cannot decode is dropped and typing goes on, through a resize too.
TEST(TerminalKeys, UndecodableBytesAreDroppedAndTypingGoesOn) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    tmux::SessionOptions options;
    options.environment["LC_ALL"] = locale;
    Session session(options);
    ASSERT_TRUE(session.Started()) << locale;
    // Each burst must give exactly one key, its last letter, so the bytes before that letter give
    // none; the key count reaches 1, 2 and 3 over the three checks.
    EXPECT_EQ(session.PressBytes("\xe9x"), "120") << locale << ": Latin-1 e acute, then x";
    EXPECT_EQ(session.PressBytes("\xff\xfe\x80y"), "121") << locale;
    // A lone byte with nothing after it is left pending while the window is resized, and the next
    // key must still arrive.
    session.Tmux().SendBytes("\xc3");
    session.Tmux().Resize(81, 26);
    EXPECT_EQ(session.Press({"z"}), "122") << locale;
    // No exit code means the program is still running.
    EXPECT_FALSE(session.Tmux().ExitCode().has_value()) << locale;
  }
}

// Here é gives no key at all, so x is the first key read.
TEST(TerminalKeys, UnderTheCLocaleCharactersBeyondAsciiAreDropped) {
  tmux::SessionOptions options;
  options.environment["LC_ALL"] = "C";
  Session session(options);
  ASSERT_TRUE(session.Started());
  session.Tmux().SendText("é");
  EXPECT_EQ(session.Press({"x"}), "120");
}

TEST(TerminalKeys, EscFollowedByAnotherKeyGivesBothKeys) {
  Session session;
  ASSERT_TRUE(session.Started());
  // Each burst gives two keys, so Press counts two and returns the second: Escape then Enter gives
  // 27 and 13, and only 13 is checked; two Escapes stay two keys of 27.
  EXPECT_EQ(session.Press({"Escape", "Enter"}, 2), "13");
  EXPECT_EQ(session.Press({"Escape", "Up"}, 2), "0 72");
  EXPECT_EQ(session.Press({"Escape", "Escape"}, 2), "27");
}

// Returned by value without a copy or move, since Session(options) is a prvalue and C++17
// guarantees the elision.
Session WithEscDelay(const std::string& setting) {
  tmux::SessionOptions options;
  options.environment["ESCDELAY"] = setting;
  return Session(options);
}

// Over a slow line the rest of a sequence comes late: ESCDELAY says how long to wait for it.
TEST(TerminalKeys, EscDelayWaitsForTheRestOfASlowSequence) {
  // The Up sequence is split by a 300 ms pause; with the setting 1000, the three bytes must still
  // make one key, "0 72", rather than Esc followed by other keys.
  Session session = WithEscDelay("1000");
  ASSERT_TRUE(session.Started());
  session.Tmux().SendBytes("\x1b");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(session.PressBytes("[A"), "0 72");
}

// A negative or absurd setting is held to the range, so Esc alone still acts.
TEST(TerminalKeys, EscActsAloneWhateverEscDelaySays) {
  // Each setting gets its own session; a lone Escape must give 27 before Press gives up, so an
  // unbounded wait would show up as "timed out".
  for (const std::string setting : {"-1", "100000000"}) {
    Session session = WithEscDelay(setting);
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(session.Press({"Escape"}), "27") << setting;
  }
}

}  // namespace

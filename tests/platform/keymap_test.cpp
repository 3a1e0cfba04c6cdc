#include "platform/keymap.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/device.h"

namespace {

using keymap::Input;
using platform::ExtendedKey;

Input Key(int keyCode) { return {true, keyCode}; }
Input Char(int character) { return {false, character}; }

struct KeyCase {
  Input input;
  std::optional<int> pcKey;
};

TEST(Keymap, CursesKeyCodesBecomeExtendedKeys) {
  const KeyCase cases[] = {
      {Key(KEY_F(1)), ExtendedKey(59)},  {Key(KEY_F(5)), ExtendedKey(63)},   {Key(KEY_F(10)), ExtendedKey(68)},
      {Key(KEY_F(11)), ExtendedKey(133)}, {Key(KEY_F(12)), ExtendedKey(134)}, {Key(KEY_HOME), ExtendedKey(71)},
      {Key(KEY_UP), ExtendedKey(72)},     {Key(KEY_PPAGE), ExtendedKey(73)},  {Key(KEY_LEFT), ExtendedKey(75)},
      {Key(KEY_RIGHT), ExtendedKey(77)},  {Key(KEY_END), ExtendedKey(79)},    {Key(KEY_DOWN), ExtendedKey(80)},
      {Key(KEY_NPAGE), ExtendedKey(81)},  {Key(KEY_IC), ExtendedKey(82)},     {Key(KEY_DC), ExtendedKey(83)},
      {Key(KEY_FIND), ExtendedKey(71)},   {Key(KEY_SELECT), ExtendedKey(79)}, {Key(KEY_BTAB), ExtendedKey(15)},
      {Key(KEY_A1), ExtendedKey(71)},     {Key(KEY_C3), ExtendedKey(81)},     {Key(KEY_B2), ExtendedKey(76)},
      {Key(KEY_ENTER), 13},               {Key(KEY_BACKSPACE), 8},
  };
  for (const auto& [input, pcKey] : cases) EXPECT_EQ(keymap::KeyFor(input), pcKey) << input.value;
}

TEST(Keymap, UnknownKeyCodesAreIgnored) {
  for (int keyCode : {KEY_RESIZE, KEY_MOUSE, KEY_F(13), KEY_F(24), KEY_SLEFT, KEY_SUSPEND}) {
    EXPECT_EQ(keymap::KeyFor(Key(keyCode)), std::nullopt) << keyCode;
  }
}

TEST(Keymap, CharactersBecomeTheirPcCodes) {
  const KeyCase cases[] = {
      {Char('a'), 'a'},  {Char('Z'), 'Z'},  {Char(' '), ' '},   {Char('~'), '~'},  {Char(13), 13},
      {Char(10), 10},    {Char(27), 27},    {Char(9), 9},       {Char(8), 8},      {Char(127), 8},
      {Char(1), 1},      {Char(3), 3},      {Char(25), 25},     {Char(26), 26},    {Char(0), ExtendedKey(3)},
      {Char(L'é'), 130}, {Char(L'Ç'), 128}, {Char(L'£'), 156},  {Char(L'ß'), 225}, {Char(0xA0), 255},
      {Char(L'€'), std::nullopt},           {Char(L'ж'), std::nullopt},           {Char(0x85), std::nullopt},
  };
  for (const auto& [input, pcKey] : cases) EXPECT_EQ(keymap::KeyFor(input), pcKey) << input.value;
}

struct BurstCase {
  std::vector<Input> burst;
  std::vector<int> keys;
};

TEST(Keymap, EscWithALetterOrDigitIsAlt) {
  const BurstCase cases[] = {
      {{Char(27), Char('p')}, {ExtendedKey(25)}}, {{Char(27), Char('P')}, {ExtendedKey(25)}},
      {{Char(27), Char('q')}, {ExtendedKey(16)}}, {{Char(27), Char('a')}, {ExtendedKey(30)}},
      {{Char(27), Char('L')}, {ExtendedKey(38)}}, {{Char(27), Char('z')}, {ExtendedKey(44)}},
      {{Char(27), Char('m')}, {ExtendedKey(50)}}, {{Char(27), Char('x')}, {ExtendedKey(45)}},
      {{Char(27), Char('1')}, {ExtendedKey(120)}}, {{Char(27), Char('9')}, {ExtendedKey(128)}},
      {{Char(27), Char('0')}, {ExtendedKey(129)}},
  };
  for (const auto& [burst, keys] : cases) EXPECT_EQ(keymap::KeysFor(burst), keys) << burst[1].value;
}

TEST(Keymap, EscWithAnythingElseGivesEscAndThatKey) {
  const BurstCase cases[] = {
      {{Char(27)}, {27}},
      {{Char(27), Char(13)}, {27, 13}},
      {{Char(27), Char(27)}, {27, 27}},
      {{Char(27), Char('-')}, {27, '-'}},
      {{Char(27), Char(L'é')}, {27, 130}},
      {{Char(27), Key(KEY_UP)}, {27, ExtendedKey(72)}},
      {{Char(27), Key(KEY_RESIZE)}, {27}},
      {{Char(27), Char(L'€')}, {27}},
  };
  for (const auto& [burst, keys] : cases) EXPECT_EQ(keymap::KeysFor(burst), keys) << burst.back().value;
}

TEST(Keymap, LettersAndDigitsWithoutEscStayPlain) {
  const BurstCase cases[] = {
      {{Char('p')}, {'p'}},
      {{Char('1')}, {'1'}},
      {{Key(KEY_F(1))}, {ExtendedKey(59)}},
      {{Key(KEY_RESIZE)}, {}},
  };
  for (const auto& [burst, keys] : cases) EXPECT_EQ(keymap::KeysFor(burst), keys) << burst[0].value;
}

}  // namespace

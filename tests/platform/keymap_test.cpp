#include "platform/terminal/keymap.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/keycodes.h"

namespace {

using keymap::Input;
using keycode::Extended;

Input Key(int keyCode) { return {true, keyCode}; }
Input Char(int character) { return {false, character}; }

struct KeyCase {
  Input input;
  std::optional<int> pcKey;
};

TEST(Keymap, CursesKeyCodesBecomeExtendedKeys) {
  const KeyCase cases[] = {
      {Key(KEY_F(1)), Extended(59)},  {Key(KEY_F(5)), Extended(63)},   {Key(KEY_F(10)), Extended(68)},
      {Key(KEY_F(11)), Extended(133)}, {Key(KEY_F(12)), Extended(134)}, {Key(KEY_HOME), Extended(71)},
      {Key(KEY_UP), Extended(72)},     {Key(KEY_PPAGE), Extended(73)},  {Key(KEY_LEFT), Extended(75)},
      {Key(KEY_RIGHT), Extended(77)},  {Key(KEY_END), Extended(79)},    {Key(KEY_DOWN), Extended(80)},
      {Key(KEY_NPAGE), Extended(81)},  {Key(KEY_IC), Extended(82)},     {Key(KEY_DC), Extended(83)},
      {Key(KEY_FIND), Extended(71)},   {Key(KEY_SELECT), Extended(79)}, {Key(KEY_BTAB), Extended(15)},
      {Key(KEY_A1), Extended(71)},     {Key(KEY_C3), Extended(81)},     {Key(KEY_B2), Extended(76)},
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
      {Char(1), 1},      {Char(3), 3},      {Char(25), 25},     {Char(26), 26},    {Char(0), Extended(3)},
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
      {{Char(27), Char('p')}, {Extended(25)}}, {{Char(27), Char('P')}, {Extended(25)}},
      {{Char(27), Char('q')}, {Extended(16)}}, {{Char(27), Char('a')}, {Extended(30)}},
      {{Char(27), Char('L')}, {Extended(38)}}, {{Char(27), Char('z')}, {Extended(44)}},
      {{Char(27), Char('m')}, {Extended(50)}}, {{Char(27), Char('x')}, {Extended(45)}},
      {{Char(27), Char('1')}, {Extended(120)}}, {{Char(27), Char('9')}, {Extended(128)}},
      {{Char(27), Char('0')}, {Extended(129)}},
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
      {{Char(27), Key(KEY_UP)}, {27, Extended(72)}},
      {{Char(27), Key(KEY_RESIZE)}, {27}},
      {{Char(27), Char(L'€')}, {27}},
  };
  for (const auto& [burst, keys] : cases) EXPECT_EQ(keymap::KeysFor(burst), keys) << burst.back().value;
}

TEST(Keymap, LettersAndDigitsWithoutEscStayPlain) {
  const BurstCase cases[] = {
      {{Char('p')}, {'p'}},
      {{Char('1')}, {'1'}},
      {{Key(KEY_F(1))}, {Extended(59)}},
      {{Key(KEY_RESIZE)}, {}},
  };
  for (const auto& [burst, keys] : cases) EXPECT_EQ(keymap::KeysFor(burst), keys) << burst[0].value;
}

}  // namespace

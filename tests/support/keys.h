// Key scripts for tests: plain characters by their code, extended keys as the back ends
// deliver them, and lists of keys joined with +.
#pragma once

#include <string_view>
#include <vector>

#include "platform/keycodes.h"

namespace keys {

using KeyList = std::vector<int>;

constexpr int Enter = keycode::Enter;
constexpr int Esc = keycode::Esc;
constexpr int Backspace = keycode::Backspace;
constexpr int Tab = keycode::Tab;
constexpr int CtrlY = keycode::CtrlY;
constexpr int F1 = keycode::Extended(keycode::scan::F1);
constexpr int Home = keycode::Extended(keycode::scan::Home);
constexpr int Up = keycode::Extended(keycode::scan::Up);
constexpr int PgUp = keycode::Extended(keycode::scan::PgUp);
constexpr int Left = keycode::Extended(keycode::scan::Left);
constexpr int Right = keycode::Extended(keycode::scan::Right);
constexpr int End = keycode::Extended(keycode::scan::End);
constexpr int Down = keycode::Extended(keycode::scan::Down);
constexpr int PgDn = keycode::Extended(keycode::scan::PgDn);
constexpr int Ins = keycode::Extended(keycode::scan::Ins);
constexpr int Del = keycode::Extended(keycode::scan::Del);

// The characters of a text, one key each.
inline KeyList Text(std::string_view text) {
  KeyList codes;
  for (char ch : text) codes.push_back(static_cast<unsigned char>(ch));
  return codes;
}

inline KeyList operator+(KeyList a, const KeyList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace keys

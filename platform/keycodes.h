// The PC's key codes, as the keyboard service delivers them: a character code 0-255, or for
// an extended key (cursor and function keys, Alt combinations) 0 followed by its scan code.
#pragma once

namespace keycode {

// Character codes with a meaning of their own.
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int CtrlY = 25;
constexpr int Esc = 27;

// Scan codes of the extended keys the programs react to.
namespace scan {
constexpr int F1 = 59;
constexpr int Home = 71;
constexpr int Up = 72;
constexpr int PgUp = 73;
constexpr int Left = 75;
constexpr int Right = 77;
constexpr int End = 79;
constexpr int Down = 80;
constexpr int PgDn = 81;
constexpr int Ins = 82;
constexpr int Del = 83;
}  // namespace scan

// The scan code of function key n (1-12): F11 and F12 came later and lie after the Alt keys.
constexpr int FunctionScan(int n) { return n <= 10 ? scan::F1 + n - 1 : 133 + n - 11; }

// A key as a back end delivers it in one piece: a character code, or an extended key
// marked above the character codes.
constexpr int ExtendedFlag = 0x100;
constexpr int Extended(int scanCode) { return ExtendedFlag | scanCode; }
constexpr bool IsExtended(int key) { return (key & ExtendedFlag) != 0; }
constexpr int ScanCode(int key) { return key & 0xFF; }

// The folded read gives an extended key in one code: its scan code + 128, modulo 256.
constexpr int Folded(int scanCode) { return (scanCode + 128) % 256; }
namespace folded {
constexpr int F1 = Folded(scan::F1);
constexpr int Home = Folded(scan::Home);
constexpr int Up = Folded(scan::Up);
constexpr int PgUp = Folded(scan::PgUp);
constexpr int Left = Folded(scan::Left);
constexpr int Right = Folded(scan::Right);
constexpr int End = Folded(scan::End);
constexpr int Down = Folded(scan::Down);
constexpr int PgDn = Folded(scan::PgDn);
constexpr int Ins = Folded(scan::Ins);
}  // namespace folded

}  // namespace keycode

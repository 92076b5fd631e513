// Key words: the scan code in the high byte, the code page 866 character in the low
// byte, 0 for no key. Typed text arrives with scan code 0, so the letter р (0xE0) is
// never taken for a gray key.
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

namespace key {
constexpr KeyCode none = 0;
constexpr KeyCode ctrlPgUp = 0x8400;
constexpr KeyCode shiftTab = 0x0F00;
constexpr KeyCode tab = 0x0F09;
constexpr KeyCode ins = 0x5200;
constexpr KeyCode keypadMinus = 0x4A2D;
constexpr KeyCode keypadStar = 0x372A;
constexpr KeyCode altF7 = 0x6E00;
constexpr KeyCode altF2 = 0x6900;
constexpr KeyCode ctrlDel = 0x9300;
constexpr KeyCode ctrlIns = 0x9200;
constexpr KeyCode up = 0x4800;
constexpr KeyCode down = 0x5000;
constexpr KeyCode pgUp = 0x4900;
constexpr KeyCode pgDn = 0x5100;
constexpr KeyCode right = 0x4D00;
constexpr KeyCode left = 0x4B00;
constexpr KeyCode ctrlLeft = 0x7300;
constexpr KeyCode ctrlRight = 0x7400;
constexpr KeyCode f1 = 0x3B00;
constexpr KeyCode f2 = 0x3C00;
constexpr KeyCode shiftF7 = 0x5A00;
constexpr KeyCode ctrlF7 = 0x6400;
constexpr KeyCode f7 = 0x4100;
constexpr KeyCode enter = 0x1C0D;
constexpr KeyCode space = 0x3920;
constexpr KeyCode keypadEnter = 0xE00D;
constexpr KeyCode esc = 0x011B;
constexpr KeyCode home = 0x4700;
constexpr KeyCode end = 0x4F00;
constexpr KeyCode backspace = 0x0E08;
constexpr KeyCode del = 0x5300;
constexpr KeyCode paste = 0x5230;  // Shift with the keypad Ins key
}  // namespace key

// Characters some commands take whatever scan code comes with them.
constexpr unsigned char enterChar = 0x0D;
constexpr unsigned char escChar = 0x1B;

// A character typed as text: scan code 0, the code page 866 byte as character.
constexpr KeyCode typedChar(unsigned char c) { return c; }
constexpr unsigned char keyChar(KeyCode k) { return static_cast<unsigned char>(k & 0xFF); }

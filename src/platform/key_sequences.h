// The tables of the input decoder, all in one place: which byte sequences of the
// xterm, VTE, konsole, rxvt, Linux console, tmux/screen and kitty families stand
// for which keys, and the key words each key gives with Shift, Ctrl or Alt held.
// The words are the PC BIOS enhanced keyboard's, with the second keys folded in
// (Ctrl+Home gives Ctrl+PgUp's word, F8 gives Alt+F7's, ...), so every command
// stays reachable where a terminal or desktop keeps the first key for itself.
#pragma once

#include <cstdint>

#include "platform/key_code.h"

// Modifier bits, as the xterm and kitty modifier parameter carries them (minus 1).
namespace modifier {
constexpr unsigned shift = 1;
constexpr unsigned alt = 2;
constexpr unsigned ctrl = 4;
}  // namespace modifier

// A key's words: plain and with each modifier; 0 where the key gives nothing.
// Alt wins over Ctrl, Ctrl over Shift, as on the PC keyboard.
struct KeyWords {
    KeyCode plain = 0;
    KeyCode shift = 0;
    KeyCode ctrl = 0;
    KeyCode alt = 0;
};

KeyCode keyWordFor(const KeyWords& key, unsigned modifiers);

// A key found in a table, with the modifiers the sequence itself implies
// (rxvt's ESC [ a is Shift+Up, ESC O d is Ctrl+Left).
struct TableKey {
    KeyWords key;
    unsigned modifiers = 0;
};

// ESC [ n ~ (and rxvt's ESC [ n ^, ESC [ n $, ESC [ n @): by the number n. The
// numbers 25 to 34 differ: rxvt counts them as Shift+F3..F10, the Linux console's
// keymaps as Shift+F1..F8.
const TableKey* findTildeKey(int number, bool linuxConsole);
// ESC [ <letter>, with or without "1;<modifiers>": by the final byte.
const TableKey* findCsiFinalKey(char final);
// ESC [ [ A..E, the Linux console's F1..F5.
const TableKey* findLinuxFunctionKey(char final);
// ESC O <letter> (application cursor and keypad modes): by the final byte. On the
// Linux console ESC O Q, R, S are keypad keys, elsewhere F2, F3, F4.
const TableKey* findSs3Key(char final, bool linuxConsole);
// ESC O p..y and ESC O n, the application keypad's digits and point: the digit
// each types and the key it is with Num Lock off (none for the keypad 5). Which
// of the two a terminal means, the back end knows.
struct KeypadDigitKey {
    KeyWords digit;
    KeyWords numLockOff;
};
const KeypadDigitKey* findKeypadDigitKey(char final);
// ESC [ <code> u, the kitty keyboard protocol's keys that are not text (Esc,
// Enter, Tab, Backspace, the keypad): by the code.
const TableKey* findKittyKey(int code);
// kitty's Pause key: Ctrl with it is Ctrl+Break.
constexpr int kittyPauseCode = 57362;

// A control byte typed on its own (0x00-0x1F, 0x7F).
enum class ControlAction : std::uint8_t {
    none,       // no key (NUL)
    key,        // the key word
    interrupt,  // Ctrl+C: Ctrl+Break
    suspend,    // Ctrl+Z
};
struct ControlKey {
    ControlAction action = ControlAction::none;
    KeyCode word = 0;
};
ControlKey controlKey(std::uint8_t byte);

// Alt with a key given by its word, for sequences the terminal description adds:
// 0 when the word is none of the table's keys or the key has no Alt word.
KeyCode altWordFor(KeyCode word);

// The key word of Ctrl+[, which kitty tells from Esc.
constexpr KeyCode ctrlLeftBracket = 0x1A1B;

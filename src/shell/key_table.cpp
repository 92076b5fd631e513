/*
 * Holds the constant tables behind the keys of the table view and their help. KeyBindings ties a
 * key to a command and a shown name; SecondKeys only adds names to a key. Lookup by key goes
 * through findBinding, while the help walks the same entries by command, so both follow one list.
 */
#include "shell/key_table.h"

#include <array>

#include "text/cp866_literal.h"

namespace {

// Each key should stand here once, since findBinding stops at the first match; a command may
// repeat, and its names appear in the help in this order. The size must follow the number of
// entries: too large a size would pad the end with empty bindings.
constexpr std::array<KeyBinding, 29> KeyBindings{{
    {key::ctrlPgUp, Command::firstRecord, "Ctrl+PgUp"},
    {key::shiftTab, Command::sortByFields, "Shift+Tab"},
    {key::tab, Command::sortByColumn, "Tab"},
    {key::ins, Command::toggleMark, "Ins"},
    {key::keypadMinus, Command::clearAllMarks, "серый -"_cp866},
    {key::keypadStar, Command::toggleAllMarks, "серый *"_cp866},
    {key::altF7, Command::nextMarked, "Alt+F7"},
    {key::altF2, Command::merge, "Alt+F2", true},
    {key::ctrlDel, Command::deleteRecord, "Ctrl+Del"},
    {key::ctrlIns, Command::duplicateRecord, "Ctrl+Ins"},
    {key::up, Command::up, "Вверх"_cp866},
    {key::down, Command::down, "Вниз"_cp866},
    {key::pgUp, Command::pageUp, "PgUp"},
    {key::pgDn, Command::pageDown, "PgDn"},
    {key::right, Command::scrollRight, "Вправо"_cp866},
    {key::left, Command::scrollLeft, "Влево"_cp866},
    {key::ctrlLeft, Command::previousColumn, "Ctrl+Влево"_cp866},
    {key::ctrlRight, Command::nextColumn, "Ctrl+Вправо"_cp866},
    {key::f2, Command::save, "F2"},
    {key::shiftF7, Command::findAgain, "Shift+F7"},
    {key::ctrlF7, Command::findAgainInColumn, "Ctrl+F7"},
    {key::f7, Command::find, "F7", true},
    {key::enter, Command::editField, "Enter", true},
    {key::space, Command::toggleColumnShown, "Пробел"_cp866},
    {key::keypadEnter, Command::toggleWidthMode, "серый Enter"_cp866},
    // Most terminals send the same bytes for the keypad's - and * as for the main
    // keyboard's, so those stand for the keypad keys here (in a prompt they type).
    {typedChar('-'), Command::clearAllMarks, "-"},
    {typedChar('*'), Command::toggleAllMarks, "*"},
    {key::f1, Command::help, "F1", true},
    // Some terminals take F1 for their own help.
    {typedChar('?'), Command::help, "?", true},
}};

// A name here binds nothing by itself: findBinding does not read this table, and the help shows
// the name after that of the key it belongs to.
constexpr std::array<SecondKey, 7> SecondKeys{{
    {key::ctrlPgUp, "Ctrl+Home"},
    {key::ctrlIns, "Alt+Ins"},
    {key::paste, "Ctrl+V"},
    {key::keypadEnter, "Ctrl+J"},
    {key::altF2, "Shift+F2"},
    {key::altF7, "F8"},
    {key::ctrlF7, "Shift+F8"},
}};

}  // namespace

std::span<const KeyBinding> keyTable() { return KeyBindings; }
std::span<const SecondKey> secondKeys() { return SecondKeys; }

// Returns a pointer into the constant table, valid for the whole run, or null for a key without a
// command.
const KeyBinding* findBinding(KeyCode key) {
    for (const KeyBinding& b : keyTable())
        if (b.key == key) return &b;
    return nullptr;
}

#include "shell/key_table.h"

#include <array>

namespace {

constexpr std::array<KeyBinding, 29> bindings{{
    {key::ctrlPgUp, Command::firstRecord, "Ctrl+PgUp"},
    {key::shiftTab, Command::sortByFields, "Shift+Tab"},
    {key::tab, Command::sortByColumn, "Tab"},
    {key::ins, Command::toggleMark, "Ins"},
    {key::keypadMinus, Command::clearAllMarks, "Gray -"},
    {key::keypadStar, Command::toggleAllMarks, "Gray *"},
    {key::altF7, Command::nextMarked, "Alt+F7"},
    {key::altF2, Command::merge, "Alt+F2"},
    {key::ctrlDel, Command::deleteRecord, "Ctrl+Del"},
    {key::ctrlIns, Command::duplicateRecord, "Ctrl+Ins"},
    {key::up, Command::up, "Up"},
    {key::down, Command::down, "Down"},
    {key::pgUp, Command::pageUp, "PgUp"},
    {key::pgDn, Command::pageDown, "PgDn"},
    {key::right, Command::scrollRight, "Right"},
    {key::left, Command::scrollLeft, "Left"},
    {key::ctrlLeft, Command::previousColumn, "Ctrl+Left"},
    {key::ctrlRight, Command::nextColumn, "Ctrl+Right"},
    {key::f2, Command::save, "F2"},
    {key::shiftF7, Command::findAgain, "Shift+F7"},
    {key::ctrlF7, Command::findAgainInColumn, "Ctrl+F7"},
    {key::f7, Command::find, "F7"},
    {key::enter, Command::editField, "Enter"},
    {key::space, Command::toggleColumnShown, "Space"},
    {key::keypadEnter, Command::toggleWidthMode, "Gray Enter"},
    // Most terminals send the same bytes for the keypad's - and * as for the main
    // keyboard's, so those stand for the keypad keys here (in a prompt they type).
    {typedChar('-'), Command::clearAllMarks, "-"},
    {typedChar('*'), Command::toggleAllMarks, "*"},
    {key::f1, Command::help, "F1"},
    // Some terminals take F1 for their own help.
    {typedChar('?'), Command::help, "?"},
}};

constexpr std::array<SecondKey, 7> seconds{{
    {key::ctrlPgUp, "Ctrl+Home"},
    {key::ctrlIns, "Alt+Ins"},
    {key::paste, "Ctrl+V"},
    {key::keypadEnter, "Ctrl+J"},
    {key::altF2, "Shift+F2"},
    {key::altF7, "F8"},
    {key::ctrlF7, "Shift+F8"},
}};

}  // namespace

std::span<const KeyBinding> keyTable() { return bindings; }
std::span<const SecondKey> secondKeys() { return seconds; }

const KeyBinding* findBinding(KeyCode key) {
    for (const KeyBinding& b : keyTable())
        if (b.key == key) return &b;
    return nullptr;
}

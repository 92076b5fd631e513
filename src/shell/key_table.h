// The key table of the main loop: key word -> command, tested in this order. The
// dispatch, the help screen and the README's key list all come from it.
#pragma once

#include <span>
#include <string_view>

#include "platform/key_code.h"

enum class Command {
    firstRecord,
    sortByFields,
    sortByColumn,
    toggleMark,
    clearAllMarks,
    toggleAllMarks,
    nextMarked,
    merge,
    deleteRecord,
    duplicateRecord,
    up,
    down,
    pageUp,
    pageDown,
    scrollRight,
    scrollLeft,
    previousColumn,
    nextColumn,
    save,
    findAgain,
    findAgainInColumn,
    find,
    editField,
    toggleColumnShown,
    toggleWidthMode,
    help,
};

struct KeyBinding {
    KeyCode key;
    Command command;
    std::string_view keyName;  // code page 866: as the keycap has it, else its Russian name
    // The command reads keys of its own (a prompt, the help screen): mouse reporting
    // goes off first, and the key that ended it runs nothing further.
    bool readsOwnKeys = false;
};

// Keys the terminal decoder turns into the word of a key that terminals or desktops
// often swallow, so that every command stays reachable.
struct SecondKey {
    KeyCode key;
    std::string_view keyName;
};

std::span<const KeyBinding> keyTable();
std::span<const SecondKey> secondKeys();

// The command bound to key, if any.
const KeyBinding* findBinding(KeyCode key);

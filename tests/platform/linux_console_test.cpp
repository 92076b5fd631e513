// The Linux console's modifiers: keys that arrive without them get those the
// kernel says are held, the keypad's navigation keys included.
#include "platform/linux_console.h"

#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "platform/terminal_modes.h"

namespace {

InputEvent keyEvent(KeyCode k, bool shift = false) {
    InputEvent e;
    e.key = k;
    e.shift = shift;
    return e;
}

struct HeldCase {
    KeyCode plain;
    unsigned modifiers;
    KeyCode expected;
    bool shift;
};

TEST(LinuxConsoleTest, HeldModifiersMakeTheModifiedKeys) {
    using namespace modifier;
    const HeldCase cases[] = {
        {key::left, ctrl, key::ctrlLeft, false},
        {key::right, ctrl, key::ctrlRight, false},
        {key::pgUp, ctrl, key::ctrlPgUp, false},
        {key::home, ctrl, key::ctrlPgUp, false},  // the second key of Ctrl+PgUp
        {key::ins, ctrl, key::ctrlIns, false},
        {key::ins, alt, key::ctrlIns, false},  // the second key of Ctrl+Ins
        {key::del, ctrl, key::ctrlDel, false},
        {key::f7, ctrl, key::ctrlF7, false},
        {key::up, shift, key::up, true},
        {key::down, shift, key::down, true},
        {key::ins, shift, key::paste, true},
        {key::pgDn, 0, key::pgDn, false},
    };
    std::vector<KeyWords> keys = linuxUnmodifiedKeys();
    for (const HeldCase& c : cases) {
        InputEvent e = keyEvent(c.plain);
        addHeldModifiers(e, keys, c.modifiers);
        EXPECT_EQ(e.key, c.expected) << std::hex << c.plain << " with " << c.modifiers;
        EXPECT_EQ(e.shift, c.shift) << std::hex << c.plain << " with " << c.modifiers;
    }
}

TEST(LinuxConsoleTest, LeavesOtherEventsAlone) {
    std::vector<KeyWords> keys = linuxUnmodifiedKeys();
    // Typed text, Enter, a key that carried Shift already (Shift+F7 has bytes of its own).
    for (InputEvent e : {keyEvent(typedChar('a')), keyEvent(key::enter), keyEvent(key::shiftF7, true)}) {
        InputEvent before = e;
        addHeldModifiers(e, keys, modifier::ctrl);
        EXPECT_EQ(e.key, before.key);
        EXPECT_EQ(e.shift, before.shift);
    }
    InputEvent click;
    click.kind = InputKind::mouse;
    addHeldModifiers(click, keys, modifier::shift);
    EXPECT_FALSE(click.shift);
}

bool numLockLedOn() { return true; }
bool numLockLedOff() { return false; }

struct KeypadHeldCase {
    const char* bytes;
    bool (*numLockOn)();
    unsigned modifiers;
    KeyCode expected;
    bool shift;
};

// The keypad's digit forms with the Num Lock LED off are the navigation keys, and
// the modifiers held apply to them as to the grey keys.
TEST(LinuxConsoleTest, HeldModifiersApplyToTheKeypadNavigationKeys) {
    using namespace modifier;
    const KeypadHeldCase cases[] = {
        {"\x1bOt", numLockLedOff, ctrl, key::ctrlLeft, false},
        {"\x1bOv", numLockLedOff, ctrl, key::ctrlRight, false},
        {"\x1bOw", numLockLedOff, ctrl, key::ctrlPgUp, false},  // Ctrl+Home
        {"\x1bOn", numLockLedOff, ctrl, key::ctrlDel, false},
        {"\x1bOx", numLockLedOff, shift, key::up, true},
        {"\x1bOp", numLockLedOff, shift, key::paste, true},  // Shift+keypad Ins
        {"\x1bOx", numLockLedOff, 0, key::up, false},
        {"\x1bOx", numLockLedOn, ctrl, typedChar('8'), false},  // a digit takes no modifier
    };
    const std::vector<KeyWords> keys = linuxUnmodifiedKeys();
    const TerminalProfile profile = terminalProfile("linux", {}, {.gnuScreen = false, .virtualConsole = true});
    for (const KeypadHeldCase& c : cases) {
        KeyDecoder decoder(true, profile.escapes, profile.keypadDigits, c.numLockOn);
        std::vector<Decoded> out;
        decoder.feed(c.bytes, out);
        ASSERT_EQ(out.size(), 1u) << c.bytes + 1;
        addHeldModifiers(out[0].event, keys, c.modifiers);
        EXPECT_EQ(out[0].event.key, c.expected) << std::hex << c.bytes + 1 << " with " << c.modifiers;
        EXPECT_EQ(out[0].event.shift, c.shift) << c.bytes + 1 << " with " << c.modifiers;
    }
}

TEST(LinuxConsoleTest, ReadsTheKernelShiftStateBits) {
    EXPECT_EQ(linuxModifierBits(0), 0u);
    EXPECT_EQ(linuxModifierBits(1 << 0), modifier::shift);  // KG_SHIFT
    EXPECT_EQ(linuxModifierBits(1 << 4), modifier::shift);  // left Shift only
    EXPECT_EQ(linuxModifierBits(1 << 5), modifier::shift);  // right Shift only
    EXPECT_EQ(linuxModifierBits(1 << 2 | 1 << 6), modifier::ctrl);
    EXPECT_EQ(linuxModifierBits(1 << 7), modifier::ctrl);  // right Ctrl
    EXPECT_EQ(linuxModifierBits(1 << 3), modifier::alt);
    EXPECT_EQ(linuxModifierBits(1 << 1), 0u);  // AltGr counts for nothing
    EXPECT_EQ(linuxModifierBits(1 << 0 | 1 << 2), modifier::shift | modifier::ctrl);
}

}  // namespace

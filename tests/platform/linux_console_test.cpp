// The Linux console's modifiers: keys that arrive without them get those the
// kernel says are held.
#include <gtest/gtest.h>

#include "platform/linux_console.h"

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
        {key::ins, alt, key::ctrlIns, false},     // the second key of Ctrl+Ins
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

TEST(LinuxConsoleTest, ReadsTheKernelShiftStateBits) {
    EXPECT_EQ(linuxModifierBits(0), 0u);
    EXPECT_EQ(linuxModifierBits(1 << 0), modifier::shift);       // KG_SHIFT
    EXPECT_EQ(linuxModifierBits(1 << 4), modifier::shift);       // left Shift only
    EXPECT_EQ(linuxModifierBits(1 << 5), modifier::shift);       // right Shift only
    EXPECT_EQ(linuxModifierBits(1 << 2 | 1 << 6), modifier::ctrl);
    EXPECT_EQ(linuxModifierBits(1 << 7), modifier::ctrl);        // right Ctrl
    EXPECT_EQ(linuxModifierBits(1 << 3), modifier::alt);
    EXPECT_EQ(linuxModifierBits(1 << 1), 0u);                    // AltGr counts for nothing
    EXPECT_EQ(linuxModifierBits(1 << 0 | 1 << 2), modifier::shift | modifier::ctrl);
}

}  // namespace

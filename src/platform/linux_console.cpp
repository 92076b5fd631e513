/*
 * Turns a key the Linux console sent without modifiers into its modified key. The kernel's shift
 * state becomes the decoder's modifier bits, and these pick a word from the entry whose plain word
 * matches the event, in a list taken from the decoder's own tables. The ioctls all ask about
 * standard input.
 */
#include "platform/linux_console.h"

#include <linux/kd.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Bits of the kernel's shift state (KG_* of linux/keyboard.h).
constexpr unsigned shiftBits = 1u << 0 | 1u << 4 | 1u << 5;  // KG_SHIFT, KG_SHIFTL, KG_SHIFTR
constexpr unsigned ctrlBits = 1u << 2 | 1u << 6 | 1u << 7;   // KG_CTRL, KG_CTRLL, KG_CTRLR
constexpr unsigned altBits = 1u << 3;                        // KG_ALT

}  // namespace

std::vector<KeyWords> linuxUnmodifiedKeys() {
    std::vector<KeyWords> keys;
    // A null from a finder is dropped, so the list holds only keys the tables know.
    auto add = [&](const TableKey* k) {
        if (k) keys.push_back(k->key);
    };
    for (char final : {'A', 'B', 'C', 'D'}) add(findCsiFinalKey(final));                      // arrows
    for (int n : {1, 2, 3, 4, 5, 6, 17, 18, 19, 20, 21, 23, 24}) add(findTildeKey(n, true));  // Home .. PgDn, F6..F12
    for (char final : {'A', 'B', 'C', 'D', 'E'}) add(findLinuxFunctionKey(final));            // F1..F5
    return keys;
}

// Left and right keys count alike: 0x24 (bits 2 and 5) gives ctrl | shift, 5.
unsigned linuxModifierBits(unsigned char shiftState) {
    unsigned m = 0;
    if (shiftState & shiftBits) m |= modifier::shift;
    if (shiftState & ctrlBits) m |= modifier::ctrl;
    if (shiftState & altBits) m |= modifier::alt;
    return m;
}

bool onLinuxVirtualConsole() {
    char keyboardType = 0;
    return ::ioctl(STDIN_FILENO, KDGKBTYPE, &keyboardType) == 0;
}

std::optional<unsigned> linuxHeldModifiers() {
    // One byte serves both ways: the request code goes in, the shift state comes back over it.
    char arg = TIOCL_GETSHIFTSTATE;
    if (::ioctl(STDIN_FILENO, TIOCLINUX, &arg) != 0) return std::nullopt;
    return linuxModifierBits(static_cast<unsigned char>(arg));
}

bool linuxNumLockOn() {
    unsigned char leds = 0;
    if (::ioctl(STDIN_FILENO, KDGETLED, &leds) != 0) return true;
    return (leds & LED_NUM) != 0;
}

void addHeldModifiers(InputEvent& event, const std::vector<KeyWords>& unmodifiedKeys, unsigned modifiers) {
    if (event.kind != InputKind::key || event.shift || modifiers == 0) return;
    auto words = std::find_if(unmodifiedKeys.begin(), unmodifiedKeys.end(),
                              [&](const KeyWords& k) { return k.plain == event.key; });
    if (words == unmodifiedKeys.end()) return;
    KeyCode word = keyWordFor(*words, modifiers);
    // No word for this combination: the event keeps its plain key.
    if (word == 0) return;
    event.key = word;
    // Set even where Ctrl or Alt chose the word, so Ctrl+Shift gives Ctrl's word with Shift
    // marked.
    event.shift = (modifiers & modifier::shift) != 0;
}

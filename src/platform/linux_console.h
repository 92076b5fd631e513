// The Linux console's modifiers. Its arrows, Home, End, Ins, Del, PgUp, PgDn and
// function keys send the same bytes with Shift or Ctrl held, so the back end asks
// the kernel for the modifiers held (TIOCLINUX) right after decoding such a key
// and turns it into the modified key: Ctrl+Left, Shift+Up, Ctrl+PgUp and so on,
// with the decoder's own words for them. Its application keypad sends the same
// digit forms whatever Num Lock is, so the Num Lock LED tells which is meant.
#pragma once

#include <optional>
#include <vector>

#include "platform/console.h"
#include "platform/key_sequences.h"

// The keys whose Linux console sequences carry no modifier, with their words.
std::vector<KeyWords> linuxUnmodifiedKeys();

// The kernel's shift state byte (KG_* bits) as the decoder's modifier bits.
unsigned linuxModifierBits(unsigned char shiftState);

// Whether standard input is a Linux virtual console (the keyboard ioctls answer),
// not a terminal emulator whose TERM only says linux.
bool onLinuxVirtualConsole();

// The modifiers held now, or nothing when standard input is no Linux virtual
// console (a pseudo-terminal, ssh, a terminal emulator).
std::optional<unsigned> linuxHeldModifiers();

// Whether the Num Lock LED of the virtual console on standard input is on; on
// when it cannot be read, as on a pseudo-terminal.
bool linuxNumLockOn();

// Gives a key event read without modifiers the modifiers held; other events, keys
// that already carry Shift and keys of no such sequence stay as they are.
void addHeldModifiers(InputEvent& event, const std::vector<KeyWords>& unmodifiedKeys, unsigned modifiers);

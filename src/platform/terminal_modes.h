// The terminal modes the back end sets besides those curses sets itself (raw input,
// the alternate screen, the cursor): application keypad, xterm's distinct keypad
// keys under Num Lock (mode 1035 off), bracketed paste, the kitty keyboard
// protocol's flag 1 (pushed after the alternate screen is entered, popped before
// it is left; terminals without the protocol ignore both), and mouse reporting.
// Which of them a TERM gets, and the strings that enter and leave them, in
// reverse order. The Linux console gets application keypad only. Also what the
// application keypad's digit forms mean on the TERM's family.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"

// Terminfo strings of the terminal, "" where the description has none.
struct TerminfoStrings {
    std::string keypadOn;       // smkx
    std::string keypadOff;      // rmkx
    std::string cursorNormal;   // cnorm
    std::string exitAlternate;  // rmcup
    std::string attributesOff;  // sgr0
    std::string mouseKey;       // kmous: the terminal reports the mouse
};

// What the surroundings tell about the terminal besides TERM.
struct TerminalPlace {
    // GNU screen (STY set, TMUX not): while the program has mouse reporting on,
    // screen holds a lone ESC back until the next key and sends the two together;
    // with reporting off, an Esc and a key pressed within screen's maptimeout
    // (300 ms) still come as one piece.
    bool gnuScreen = false;
    bool virtualConsole = false;  // standard input is a Linux virtual console
};

struct TerminalProfile {
    bool linuxConsole = false;  // TERM of the linux family on a Linux virtual console
    bool mouse = false;         // reports the mouse the xterm way
    // Whether an ESC before another key can be that key's Alt prefix; under GNU
    // screen an ESC is always an Esc of its own.
    EscapeReading escapes = EscapeReading::altPrefix;
    std::string keypadOn;                              // smkx, else ESC =
    std::string keypadOff;                             // rmkx, else ESC >
    std::string cursorNormal;                          // cnorm, else CSI ?25h
    std::string exitAlternate;                         // rmcup (may be empty)
    std::string attributesOff;                         // sgr0, else CSI 0m
    KeypadDigits keypadDigits = KeypadDigits::digits;  // rxvt: navigation; linux: numLockLed
};

// A TERM of the linux family off a virtual console is a terminal emulator that
// says so by mistake: it is read as the xterm family it sends as.
TerminalProfile terminalProfile(std::string_view term, const TerminfoStrings& caps, const TerminalPlace& place);

// Sent once curses has started, and again on resuming after a suspend.
std::string enterModes(const TerminalProfile& profile);
// Sent before curses ends: the modes of enterModes undone in reverse order.
std::string leaveModes(const TerminalProfile& profile);
// Press, release and drag reports, SGR encoded where the terminal can.
std::string mouseReporting(bool on);
// Everything a crash must undo, for a signal handler to write as it is: mouse
// off, leaveModes, attributes off, the cursor shown, the alternate screen left.
std::string emergencyReset(const TerminalProfile& profile);

// A terminfo string without its padding delays ($<5>, $<2*/>).
std::string withoutPadding(std::string_view terminfoString);

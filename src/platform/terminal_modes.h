// The terminal modes the back end sets besides those curses sets itself (raw input,
// the alternate screen, the cursor): application keypad, xterm's distinct keypad
// keys under Num Lock (mode 1035 off), bracketed paste, the kitty keyboard
// protocol's flag 1 (pushed after the alternate screen is entered, popped before
// it is left; terminals without the protocol ignore both), and mouse reporting.
// Which of them a TERM gets, and the strings that enter and leave them, in
// reverse order. The Linux console gets application keypad only.
#pragma once

#include <string>
#include <string_view>

// Terminfo strings of the terminal, "" where the description has none.
struct TerminfoStrings {
    std::string keypadOn;       // smkx
    std::string keypadOff;      // rmkx
    std::string cursorNormal;   // cnorm
    std::string exitAlternate;  // rmcup
    std::string attributesOff;  // sgr0
    std::string mouseKey;       // kmous: the terminal reports the mouse
};

struct TerminalProfile {
    bool linuxConsole = false;  // TERM of the linux family
    bool mouse = false;         // reports the mouse the xterm way
    std::string keypadOn;       // smkx, else ESC =
    std::string keypadOff;      // rmkx, else ESC >
    std::string cursorNormal;   // cnorm, else CSI ?25h
    std::string exitAlternate;  // rmcup (may be empty)
    std::string attributesOff;  // sgr0, else CSI 0m
};

TerminalProfile terminalProfile(std::string_view term, const TerminfoStrings& caps);

// Sent once curses has started, and again on resuming after a suspend.
std::string enterModes(const TerminalProfile& profile);
// Sent before curses ends: the modes of enterModes undone in reverse order.
std::string leaveModes(const TerminalProfile& profile);
// Press, release and drag reports, SGR encoded where the terminal can.
std::string mouseReporting(bool on);
// Everything a crash must undo, for a signal handler to write as it is: mouse
// off, leaveModes, attributes off, the cursor shown, the alternate screen left.
std::string emergencyReset(const TerminalProfile& profile);

// A terminfo string without its padding specifications ($<5>, $<2*/>).
std::string withoutPadding(std::string_view terminfoString);

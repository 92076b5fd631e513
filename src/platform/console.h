// What the program needs of a terminal: show a text screen, and hand over input
// events one at a time. The terminal back end implements it for a real terminal;
// tests use a scripted one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/key_code.h"
#include "platform/text_screen.h"

enum class InputKind : std::uint8_t {
    key,    // a key word, with the Shift state
    mouse,  // a mouse report
    paste,  // text pasted through the terminal: never a command
};

struct MouseReport {
    int column = 0;  // 0-based cell
    int row = 0;
    std::uint16_t buttons = 0;  // held after this report: bit 0 left, 1 right, 2 middle
    int wheel = 0;              // -1 up, +1 down, 0 none
};

struct InputEvent {
    InputKind kind = InputKind::key;
    KeyCode key = 0;
    bool shift = false;  // Shift held with the key or the click
    MouseReport mouse{};
    std::string text;  // paste: code page 866 bytes, controls already dropped
};

// Ctrl+C stands for Ctrl+Break: thrown out of nextEvent, caught in main, which
// restores the terminal, writes ^C and ends with exit code 255 without saving.
struct ProgramBreak {};
// SIGTERM, SIGHUP or another signal that ends the process: thrown out of
// nextEvent; main restores and ends by the signal.
struct ProgramTerminated {
    int signal;
};

class Console {
public:
    virtual ~Console() = default;
    // Shows the screen (only what changed since the last call is sent).
    virtual void present(const TextScreen& screen) = 0;
    // Waits up to timeoutMs (negative: for ever) for the next event; nothing on time-out.
    virtual std::optional<InputEvent> nextEvent(int timeoutMs) = 0;
    // Whether the terminal reports the mouse; decided once at start-up.
    virtual bool mouseSupported() const = 0;
    // Mouse reports arrive only while this is on (the main loop's wait).
    virtual void setMouseReporting(bool on) = 0;
};

// The pure input decoder: bytes from the terminal in, input events out. It never
// touches a file descriptor or a clock: the back end feeds it what it read and,
// when the input has been quiet for as long as quietToSettle() asks, calls
// timeout() with the quiet time, which settles a lone Esc or an unfinished
// sequence (after about 25 ms), or ends a paste that stalled (after a second).
// Tests push bytes and time-outs and check the events.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

enum class DecodedKind {
    event,      // an InputEvent for the program
    interrupt,  // Ctrl+C: stands for Ctrl+Break
    suspend,    // Ctrl+Z: the back end suspends and resumes with a full repaint
};

struct Decoded {
    DecodedKind kind = DecodedKind::event;
    InputEvent event{};
};

// What the application keypad's digits and point (ESC O p..y, ESC O n) are.
enum class KeypadDigits : std::uint8_t {
    digits,      // xterm with mode 1035 off sends them with Num Lock on, VTE likewise
    navigation,  // rxvt sends them with Num Lock off only (on, the keypad types plain digits)
    numLockLed,  // the Linux console sends them whatever Num Lock is: its LED tells
};

// What an ESC before something other than a sequence's [ or O is.
enum class EscapeReading {
    altPrefix,  // the Alt prefix of the key after it (ESC x, ESC ESC [ 1 2 ~)
    alone,      // an Esc of its own, the key after it read on its own
};

// How long the input must be quiet before a lone ESC or an unfinished sequence is
// settled, and before a paste whose end marker has not come counts as over.
constexpr std::chrono::milliseconds escapeWait{25};
constexpr std::chrono::milliseconds pasteStall{1000};

class KeyDecoder {
public:
    // linuxConsole: the Linux console's application keypad forms (ESC O S, ESC O R,
    // ESC O Q) are keypad keys there, not F4, F3, F2. keypadDigits: what the keypad's
    // digit forms are; a digit is its key with Num Lock off (the keypad 5 no key then)
    // for navigation, and for numLockLed when numLockOn() says the LED is off.
    explicit KeyDecoder(bool linuxConsole = false, EscapeReading escapes = EscapeReading::altPrefix,
                        KeypadDigits keypadDigits = KeypadDigits::digits, bool (*numLockOn)() = nullptr);
    // Move-only: the held bytes and buttons belong to one input.
    KeyDecoder(KeyDecoder&&) noexcept;
    KeyDecoder& operator=(KeyDecoder&&) noexcept;
    KeyDecoder(const KeyDecoder&) = delete;
    KeyDecoder& operator=(const KeyDecoder&) = delete;
    ~KeyDecoder();

    // Adds a sequence the terminal description lists (terminfo), ahead of the table.
    // Only key strings belong here: the mouse prefix (kmous) would hide the reports.
    void addSequence(std::string bytes, KeyCode key, bool shift);

    // Appends what the bytes complete; an unfinished token waits for the next feed.
    void feed(std::string_view bytes, std::vector<Decoded>& out);
    // The input has been quiet for `quiet`. Settles what waits: a lone ESC becomes
    // Esc, a truncated sequence is dropped, never typed. A paste is cut only by a
    // stall of pasteStall or more: what came of it is a paste, and the bytes after
    // are keys again (a terminal that lost the end marker must not leave the
    // keyboard dead).
    void timeout(std::vector<Decoded>& out, std::chrono::milliseconds quiet = escapeWait);
    // Forgets the mouse buttons the reports left held: while reporting is off no
    // release can come.
    void releaseMouseButtons();
    // Whether bytes are held back waiting for more or for the time-out; false
    // inside a paste, which only a stall ends.
    bool pending() const;
    // Inside a paste, waiting for its end marker.
    bool pasting() const;
    // How long a quiet input must last before timeout() has something to settle;
    // nothing when nothing waits.
    std::optional<std::chrono::milliseconds> quietToSettle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

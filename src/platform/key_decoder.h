// The pure input decoder: bytes from the terminal in, input events out. It never
// touches a file descriptor: the back end feeds it what it read and calls timeout()
// when about 25 ms passed without a byte while pending() is true, which settles a
// lone Esc or an unfinished sequence. Tests push bytes and check the events.
#pragma once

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
    // An application keypad digit or point, whose event types it, carries the key
    // it is with Num Lock off (0 for the keypad 5, no key then): the terminal's
    // family, and on the Linux console the Num Lock LED, tell which is meant.
    std::optional<KeyCode> numLockOff;
};

// What an ESC before something other than a sequence's [ or O is.
enum class EscapeReading {
    altPrefix,  // the Alt prefix of the key after it (ESC x, ESC ESC [ 1 2 ~)
    alone,      // an Esc of its own, the key after it read on its own
};

class KeyDecoder {
public:
    // linuxConsole: the Linux console's application keypad forms (ESC O S, ESC O R,
    // ESC O Q) are keypad keys there, not F4, F3, F2.
    explicit KeyDecoder(bool linuxConsole = false, EscapeReading escapes = EscapeReading::altPrefix);

    // Adds a sequence the terminal description lists (terminfo), ahead of the table.
    // Only key strings belong here: the mouse prefix (kmous) would hide the reports.
    void addSequence(std::string bytes, KeyCode key, bool shift);

    // Appends what the bytes complete; an unfinished token waits for the next feed.
    void feed(std::string_view bytes, std::vector<Decoded>& out);
    // Settles what waits: a lone ESC becomes Esc, a truncated sequence is dropped,
    // never typed. A paste is never cut: it waits for its end marker.
    void timeout(std::vector<Decoded>& out);
    // Forgets the mouse buttons the reports left held: while reporting is off no
    // release can come.
    void releaseMouseButtons();
    // Whether bytes are held back waiting for more or for the time-out; false
    // inside a paste, which no time-out ends.
    bool pending() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

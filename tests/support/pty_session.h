// A program run in a pseudo-terminal, its output read through a terminal emulator
// (libvterm) of the same size, so a test sees the screen a real terminal would
// show: rows of text, cell colours, the cursor and the alternate screen. Replies
// the emulator makes to queries go back to the program, as a terminal's would.
// Every wait polls the terminal until its condition holds or a generous time-out
// runs out; nothing depends on a fixed sleep.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct ExitStatus {
    int code = -1;   // the exit code; -1 when a signal ended the program
    int signal = 0;  // the signal that ended it; 0 when it exited
    static ExitStatus exited(int code) { return {code, 0}; }
    static ExitStatus killedBy(int signal) { return {-1, signal}; }
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// The colours of one cell as the emulator holds them.
struct CellAttributes {
    int foreground = -1;  // palette index 0..255; -1: the terminal's default colour
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    // The PC attribute byte these colours show: ANSI palette order turned into PC
    // order, a bold foreground 0..7 counted as bright, blink as bit 7. Nothing for
    // default colours, a background above 7 or a foreground above 15.
    std::optional<std::uint8_t> pcAttribute() const;
};

// Variables for the program; an empty value removes the variable.
using Environment = std::map<std::string, std::string>;

class PtySession {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    PtySession();
    ~PtySession();  // kills and reaps a program still running
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts argv[0] (searched in PATH) in workingDirectory ("" keeps the current
    // one). The environment is the test's own with TERM=xterm-256color and
    // LC_ALL=C.UTF-8, without LINES, COLUMNS, STY and TMUX, then the overrides.
    void start(const std::vector<std::string>& argv, const std::string& workingDirectory = {},
               const Environment& overrides = {}, int rows = 25, int columns = 80);
    // Runs body in the forked child in place of a program, with the same
    // environment; its result is the exit code.
    void startFunction(const std::function<int()>& body, const Environment& overrides = {}, int rows = 25,
                       int columns = 80);

    // Types bytes at the terminal; reads the program's output meanwhile when the
    // program does not take more input before its output is read.
    void send(std::string_view bytes);

    bool waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = defaultTimeout);
    // Some row contains the text (UTF-8).
    bool waitForText(std::string_view utf8, std::chrono::milliseconds timeout = defaultTimeout);
    // Reads output until none has come for quiet, at most timeout; for counting
    // bytes or checking that nothing more is drawn.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(200),
                std::chrono::milliseconds timeout = defaultTimeout);

    // Rows and columns count from 1, as on the program's screen.
    std::string rowText(int row) const;  // UTF-8, every column, empty cells as blanks
    std::string screenText() const;      // every row followed by '\n', for failure messages
    bool contains(std::string_view utf8) const;
    CellAttributes cellAttributes(int column, int row) const;
    int cursorColumn() const;
    int cursorRow() const;
    bool cursorVisible() const;
    bool alternateScreen() const;
    int rows() const;
    int columns() const;
    // The terminal's settings as the program has set them (raw or line input, echo).
    termios terminalSettings() const;

    // Resizes the terminal: the program gets SIGWINCH, the emulator the new size.
    void resize(int rows, int columns);
    // The program's end, or nothing when it is still running after timeout.
    std::optional<ExitStatus> waitExit(std::chrono::milliseconds timeout = defaultTimeout);
    void kill(int signal = SIGKILL);
    // Whether the terminal reads what the program writes. While it does not, the
    // output piles up in the pseudo-terminal until the program's writes block.
    void setReading(bool on);
    pid_t pid() const;
    // Everything the program wrote to the terminal so far, and its length.
    const std::string& received() const;
    std::size_t bytesReceived() const;
    // Closes the terminal as a hang-up does: the program gets SIGHUP and reads
    // end of input. The screen is no longer read afterwards.
    void hangUp();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The console on a real terminal, through ncursesw: one session object that sets
// up the terminal when made and undoes every mode it set, in reverse order, when
// restored or destroyed. Curses draws (the alternate screen, colours, the diff
// against what the terminal shows); input is read from standard input byte by
// byte and decoded by the KeyDecoder, never by curses.
//
// The text screen is drawn at the top left, rows 1..25 and columns 1..80 as far
// as the terminal has them; a terminal smaller than 80x24 shows what fits and a
// note on its last row. Only the cells changed since the last frame are sent.
//
// Signals: SIGWINCH repaints at the new size; SIGTERM, SIGHUP, every other signal
// whose default action ends the process (and a hung-up terminal) end the wait
// with ProgramTerminated, SIGINT and Ctrl+C with ProgramBreak; Ctrl+Z (or
// SIGTSTP) leaves the terminal as it was found, stops the process and on resuming
// sets everything up again and repaints. A crash signal, or an ending signal that
// comes while a write to a terminal that does not read holds the program,
// restores the terminal before the process dies. Giving the terminal back waits
// at most a second for a terminal that does not read.
#pragma once

#include <memory>

#include "platform/console.h"

class TerminalConsole : public Console {
public:
    // Whether standard input and output are a terminal, as the console needs.
    static bool available();

    // Takes over the terminal (setlocale must have been done). A terminal type
    // terminfo does not know is taken as xterm-256color, which standard error says
    // once. Throws std::runtime_error with a plain message in code page 866 when
    // it cannot (no terminal, a terminal that cannot place the cursor), leaving
    // the terminal untouched.
    TerminalConsole();
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void present(const TextScreen& screen) override;
    std::optional<InputEvent> nextEvent(int timeoutMs) override;
    bool mouseSupported() const override;
    void setMouseReporting(bool on) override;

    // Gives the terminal back as it was found: mouse reporting off, the modes left,
    // the main screen and the cursor back, the signal handlers put back. Done at
    // most once; afterwards present does nothing and nextEvent returns nothing.
    void restore();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The signals of a terminal session. A handler only records what came: a flag, and
// a byte on a self-pipe that wakes the input wait, so the loop acts on it. Every
// signal whose default action ends the process is recorded so, and the loop gives
// the terminal back before ending by it; only while the back end is stuck writing
// to a terminal that does not read does the handler itself restore what it can
// (as a crash does) and end the process. A crash signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGSYS, SIGTRAP) writes the prepared reset string, puts back
// the saved terminal settings and dies by the signal's default action. What the
// handlers reach lives in this file alone, the only state a handler can see.
#pragma once

#include <termios.h>

#include <string_view>

struct PendingSignals {
    bool resize = false;     // SIGWINCH
    bool interrupt = false;  // SIGINT
    bool stop = false;       // SIGTSTP sent from outside
    bool resumed = false;    // SIGCONT
    int terminate = 0;       // SIGTERM, SIGHUP or another signal that ends the process; 0 for none
};

// Installs the handlers and returns the read end of the self-pipe to wait on.
// SIGPIPE and SIGXFSZ raised by a failing write are ignored from then on, so a
// write past a file size limit fails with EFBIG instead of ending the program.
// Throws std::system_error.
int installTerminalSignals();
// Puts back the handlers found; SIGPIPE and SIGXFSZ stay ignored.
void removeTerminalSignals();

// For a subcommand, which has no terminal to give back: SIGPIPE and SIGXFSZ raised
// by its own failing write are ignored, so the write fails with EPIPE or EFBIG and
// is reported; sent by another process, they end it as their default action does.
// Throws std::system_error.
void installWriteErrorSignals();

// What a crash writes to standard output, and the settings it puts back on the
// terminal, until disarmed.
void armEmergencyRestore(std::string_view reset, const termios& saved);
void disarmEmergencyRestore();
// Brackets every write to the terminal.
void markTerminalWrite(bool writing);

// The signals recorded since the last call; empties the self-pipe.
PendingSignals takePendingSignals();

// Stops the process as SIGTSTP's default action does; returns once it continues.
void stopProcess();

// The signals of a terminal session. A handler only records what came: a flag, and
// a byte on a self-pipe that wakes the input wait, so the loop acts on it. A crash
// signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) instead writes the prepared
// reset string, puts back the saved terminal settings and dies by the signal's
// default action. What the handlers reach lives in this file alone, the only
// state a handler can see.
#pragma once

#include <termios.h>

#include <string_view>

struct PendingSignals {
    bool resize = false;     // SIGWINCH
    bool interrupt = false;  // SIGINT
    bool stop = false;       // SIGTSTP sent from outside
    bool resumed = false;    // SIGCONT
    int terminate = 0;       // SIGTERM or SIGHUP; 0 for none
};

// Installs the handlers and returns the read end of the self-pipe to wait on.
// SIGPIPE and SIGXFSZ are ignored from then on, so a write past a file size limit
// fails with EFBIG instead of ending the program. Throws std::system_error.
int installTerminalSignals();
// Puts back the handlers found; SIGPIPE and SIGXFSZ stay ignored.
void removeTerminalSignals();

// What a crash writes to standard output, and the settings it puts back on the
// terminal, until disarmed.
void armEmergencyRestore(std::string_view reset, const termios& saved);
void disarmEmergencyRestore();

// The signals recorded since the last call; empties the self-pipe.
PendingSignals takePendingSignals();

// Stops the process as SIGTSTP's default action does; returns once it continues.
void stopProcess();

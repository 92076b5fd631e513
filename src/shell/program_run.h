// The table program from start-up to its end. Every way out gives the terminal
// back first, then reports, then ends: Esc and 1 with 0; Ctrl+C with ^C and 255;
// a run-time stop with its message and code; a signal that ends the program by
// that signal; and any other error with one plain line and unexpectedErrorExit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/main_loop.h"

// The exit code of an error nothing else expected.
constexpr int unexpectedErrorExit = 70;

// What the end of the program needs of the outside world.
struct ProgramEnding {
    // Gives the terminal back; called once, before anything is written.
    std::function<void()> restore;
    // One line on standard error about the file (may be ""), in code page 866.
    std::function<void(std::string_view cp866, const std::string& file)> tell;
};

int runTableProgram(ProgramState& state, Devices devices, const ProgramEnding& ending);

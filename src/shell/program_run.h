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

// One line on standard error: "partbase: ", the file if any, then the code page
// 866 text in the locale's encoding.
void tell(std::string_view cp866, const std::string& file = {});

// restore gives the terminal back; it is called once, before anything is written.
int runTableProgram(ProgramState& state, Devices devices, const std::function<void()>& restore);

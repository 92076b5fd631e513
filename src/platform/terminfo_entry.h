// Whether terminfo describes a terminal type, asked without starting curses: a
// failed start of curses keeps memory for good. Apart from the terminal back end
// because term.h's capability macros (columns, lines ...) clash with names there.
#pragma once

#include <string>

bool terminfoKnows(const std::string& type);

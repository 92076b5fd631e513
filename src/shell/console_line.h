// Line input with echo at the text cursor, as the console gives it: typed
// characters are written in the current attribute, Backspace takes the last one
// back, Enter ends the line with a line break. Mouse reports and pastes are ignored.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/text_screen.h"

// The typed line, code page 866 bytes, without the Enter.
std::string readConsoleLine(TextScreen& screen, Console& console);

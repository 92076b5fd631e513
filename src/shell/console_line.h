// Line input with echo at the text cursor, as the console gives it: typed
// characters are written in the current attribute, Backspace takes the last one
// back, Enter ends the line with a line break, and so does Esc, which gives up the
// line. Mouse reports and pastes are ignored.
#pragma once

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/text_screen.h"

// The typed line, code page 866 bytes, without the Enter; nothing after Esc.
std::optional<std::string> readConsoleLine(TextScreen& screen, Console& console);

// The questions answered with 0 or 1 on a cleared screen: on Esc, 1 ends the
// program and 0 goes back to the table; on F2 over a file another program has
// changed, 1 writes over it and 0 leaves it.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/text_screen.h"

// Clears the screen in the current attribute, asks, and reads lines until one
// starts with the number 0 or 1, or Esc answers 0. True for 1.
bool confirmQuit(TextScreen& screen, Console& console);

// Asked by F2 when the file on disk is not the one read or last written.
bool confirmOverwrite(TextScreen& screen, Console& console);

// The integer a line starts with, after blanks: the number runs to the next blank
// and the rest of the line is ignored. Nothing for an empty line, a line that
// does not start with an integer, or a number outside -32768..32767.
bool readAnswer(const std::string& line, int& number);

// Colour on the terminal: only where the stream is a terminal and the user has not
// asked for none (NO_COLOR set to a non-empty value, as no-color.org has it).
#pragma once

#include <string>
#include <string_view>

enum class Colour { red, green, yellow, bold };

// Whether the file descriptor's output may be coloured.
bool colourWanted(int fd);

// text wrapped in the colour's escape sequences when on, text itself when not.
std::string painted(std::string_view text, Colour colour, bool on);

/*
 * Checks a descriptor and the environment for colour, and separately wraps text in escape
 * sequences ending with a reset.
 */
#include "cli/colour.h"

#include <unistd.h>

#include <cstdlib>

bool colourWanted(int fd) {
    const char* noColour = std::getenv("NO_COLOR");
    return ::isatty(fd) == 1 && (noColour == nullptr || *noColour == '\0');
}

std::string painted(std::string_view text, Colour colour, bool on) {
    if (!on) return std::string(text);
    constexpr std::string_view starts[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[1m"};
    // The enum value is the index, so starts must keep the order of Colour.
    std::string out(starts[static_cast<int>(colour)]);
    out.append(text);
    out.append("\x1b[0m");
    return out;
}

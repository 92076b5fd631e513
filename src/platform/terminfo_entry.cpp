/*
 * Probes terminfo by loading the type's entry and freeing it again at once.
 */
#include "platform/terminfo_entry.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

bool terminfoKnows(const std::string& type) {
    if (type.empty()) return false;
    int error = 0;
    // With an error pointer given, setupterm returns on failure; given null it would print a
    // message and exit.
    if (::setupterm(type.c_str(), STDOUT_FILENO, &error) != OK) return false;
    ::del_curterm(cur_term);
    return true;
}

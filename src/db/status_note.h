// The messages the program shows over the status line (a failed save or merge, a
// database held by another program) fit its 80 columns but the last, which is never
// written, so that the terminal cannot scroll.
#pragma once

#include <cstddef>

constexpr std::size_t statusNoteWidth = 79;

// The mouse: a left press selects a table row or, on the edges, stands for a
// cursor key; every mouse action becomes a cursor move and a key of the key table.
// Without mouse reporting in the terminal nothing here does anything.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/key_code.h"
#include "screen/view_state.h"

struct MouseState {
    std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t column = 0;   // 0-based cell
    std::uint16_t row = 0;
    // Flags are bytes, 0 or 1, as the rest of the program state keeps them.
    std::uint8_t present = 0;  // the terminal reports the mouse
    std::uint8_t shift = 0;    // Shift held with the last report: a held button repeats with it
};

// Decided once, at start-up.
void mouseReset(MouseState& mouse, Console& console);
// mouseShow and mouseHide show and hide no pointer (the terminal draws its own):
// they turn the terminal's mouse reporting on and off.
// Reports are on while the main loop runs and off while a prompt or dialogue reads
// its own input, so those never receive mouse bytes and the terminal's own
// selection works there. Reporting stays on between passes: a release that came
// while it was off would be lost and leave the button held.
void mouseShow(const MouseState& mouse, Console& console);
// No release will be reported while off, so the buttons count as released.
void mouseHide(MouseState& mouse, Console& console);
// Takes the state a report gives, with the Shift state that came with it.
void mouseGetState(MouseState& mouse, const MouseReport& report, bool shift);

// With the left button down: a table row selects its record, the status line
// stands for Up, the row below the table for Down, the three columns at each edge
// for Left and Right; a later rule overrides an earlier one.
void mapClick(const MouseState& mouse, ViewState& view, KeyCode& lastKey);

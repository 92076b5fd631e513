/*
 * Turns mouse reports into a cursor position and a key word for the main loop. mouseGetState
 * stores a report in MouseState and mapClick reads it later, so a held button can act again on a
 * later pass without a new report.
 */
#include "shell/mouse.h"

#include <algorithm>

#include "db/part_table.h"
#include "platform/text_screen.h"

namespace {

// The three cells at each edge of a row (0-based) stand for Left and Right.
constexpr int leftEdgeLastColumn = 2;
constexpr int rightEdgeFirstColumn = 77;
constexpr int rightEdgeLastColumn = TextScreen::columns - 1;

}  // namespace

void mouseReset(MouseState& mouse, Console& console) {
    mouse.present = console.mouseSupported() ? 1 : 0;
    // Without a mouse every bit is set, the left button's too, so present has to be tested before
    // buttons.
    mouse.buttons = mouse.present ? 0 : 0xFFFF;
}

void mouseShow(const MouseState& mouse, Console& console) {
    if (mouse.present) console.setMouseReporting(true);
}

void mouseHide(MouseState& mouse, Console& console) {
    if (!mouse.present) return;
    console.setMouseReporting(false);
    mouse.buttons = 0;
}

void mouseGetState(MouseState& mouse, const MouseReport& report, bool shift) {
    if (!mouse.present) return;
    mouse.buttons = report.buttons;
    mouse.column = static_cast<std::uint16_t>(report.column);
    mouse.row = static_cast<std::uint16_t>(report.row);
    mouse.shift = shift ? 1 : 0;
}

void mapClick(const MouseState& mouse, ViewState& view, KeyCode& lastKey) {
    if (!mouse.present || (mouse.buttons & 1) == 0) return;
    // Below the last slot the cursor goes straight to the last record (clampView).
    if (mouse.row >= 1 && mouse.row <= tableRows) view.cursor = std::min(view.top + mouse.row - 1, maxRecords);
    if (mouse.row == 0) lastKey = key::up;
    if (mouse.row == tableRows + 1) lastKey = key::down;
    // The column is tested after the row, so a click at row 0, column 1 ends as Left, not Up.
    if (mouse.column <= leftEdgeLastColumn) lastKey = key::left;
    if (mouse.column >= rightEdgeFirstColumn && mouse.column <= rightEdgeLastColumn) lastKey = key::right;
}

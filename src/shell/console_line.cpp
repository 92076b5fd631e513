/*
 * Reads a line in a loop that presents the screen, waits for a key and then changes the string and
 * its echo together, so that each Backspace takes back one character and one cell.
 */
#include "shell/console_line.h"

namespace {

constexpr std::size_t maxLineLength = 127;

// Goes back over a wrap to column 80 of the row above. That row is at most 24, so the blank cannot
// scroll the screen; the second move undoes the advance of writeChar.
void eraseLastEchoed(TextScreen& screen) {
    int column = screen.cursorColumn() - 1;
    int row = screen.cursorRow();
    if (column < 1) {
        if (row == 1) return;
        column = TextScreen::columns;
        --row;
    }
    screen.moveCursor(column, row);
    screen.writeChar(' ');
    screen.moveCursor(column, row);
}

}  // namespace

std::optional<std::string> readConsoleLine(TextScreen& screen, Console& console) {
    // Starts as an empty string, not as nothing, so Enter alone gives an empty line; only Esc
    // resets it, and leaves the loop at once.
    std::optional<std::string> line = std::string();
    for (;;) {
        screen.cursorShown = true;
        console.present(screen);
        const auto event = console.nextEvent(-1);
        if (!event || event->kind != InputKind::key) continue;
        const unsigned char c = keyChar(event->key);
        if (c == enterChar) break;
        if (c == escChar) {  // Esc, and Ctrl+[ where the terminal tells it apart
            line.reset();
            break;
        }
        if (event->key == key::backspace) {
            if (!line->empty()) {
                line->pop_back();
                eraseLastEchoed(screen);
            }
        } else if (c >= 0x20 && line->size() < maxLineLength) {
            // With 127 characters in the line a further key changes neither line nor echo.
            line->push_back(static_cast<char>(c));
            screen.writeChar(c);
        }
    }
    screen.cursorShown = false;
    screen.write("\r\n");
    return line;
}

// What part of the table is shown and where the cursor is.
// After every key clampView keeps 0 <= cursor <= count - 1 and
// cursor - 22 <= top <= cursor.
#pragma once

#include <array>
#include <cstdint>

constexpr int tableRows = 23;

struct ViewState {
    int currentColumn = 1;  // 1 name .. 6 box
    int top = 0;
    int hScroll = 0;        // a multiple of 8, at most 248
    int cursor = 0;
    std::array<std::uint8_t, 8> columnShown{1, 1, 1, 1, 1, 1, 1, 1};
    std::uint8_t windowWidths = 1;
};

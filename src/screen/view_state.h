// What part of the table is shown and where the cursor is.
// After every key clampView keeps 0 <= cursor <= count - 1 and
// cursor - 22 <= top <= cursor.
#pragma once

#include <array>
#include <cstdint>

constexpr int tableRows = 23;
// The table moves sideways in steps of 8 characters while hScroll stays a byte.
constexpr int hScrollStep = 8;
constexpr int hScrollLimit = 255;

struct ViewState {
    int currentColumn = 1;  // 1 name .. 6 box
    int top = 0;
    int hScroll = 0;  // a multiple of hScrollStep, at most 248
    int cursor = 0;
    // Flags are bytes, 0 or 1; toggling turns 0 into 1 and anything else into 0.
    std::array<std::uint8_t, 8> columnShown{1, 1, 1, 1, 1, 1, 1, 1};  // by table column 0..7
    // 1: each column as wide as its longest text among the rows on the screen;
    // 0: among all records.
    std::uint8_t windowWidths = 1;
};

// The table view (screen rows 2 to 24) and the status line (row 1).
#pragma once

#include <cstdint>
#include <string_view>

#include "db/part_table.h"
#include "platform/text_screen.h"
#include "shell/view_state.h"

void drawTable(TextScreen& screen, const PartTable& table, const ViewState& view);
void drawStatusLine(TextScreen& screen, const PartTable& table, const ViewState& view);
// A message over the status line (white on red, cut to 79 characters) that the
// shell keeps until the next key; the text cursor stays just after it.
void drawStatusNote(TextScreen& screen, std::string_view cp866Note);

// How a stored byte is shown: control bytes as '?', so that no text can move the
// cursor or break the layout.
constexpr std::uint8_t shownChar(std::uint8_t ch) { return ch < 0x20 ? '?' : ch; }
inline void writeShown(TextScreen& screen, std::string_view text) {
    for (char c : text) screen.writeChar(shownChar(static_cast<std::uint8_t>(c)));
}

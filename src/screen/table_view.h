// The table view (screen rows 2 to 24) and the status line (row 1).
#pragma once

#include <string_view>

#include "db/part_table.h"
#include "db/status_note.h"
#include "platform/text_screen.h"
#include "screen/view_state.h"

void drawTable(TextScreen& screen, const PartTable& table, const ViewState& view);
void drawStatusLine(TextScreen& screen, const PartTable& table, const ViewState& view);
// A message over the status line (white on red, cut to statusNoteWidth characters) that the
// shell keeps until the next key; the text cursor stays just after it.
void drawStatusNote(TextScreen& screen, std::string_view cp866Note);

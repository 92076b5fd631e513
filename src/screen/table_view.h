// The table view (screen rows 2 to 24) and the status line (row 1).
#pragma once

#include "db/part_table.h"
#include "platform/text_screen.h"
#include "shell/view_state.h"

void drawTable(TextScreen& screen, const PartTable& table, const ViewState& view);
void drawStatusLine(TextScreen& screen, const PartTable& table, const ViewState& view);

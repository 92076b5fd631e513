// Moving the cursor and the visible window, the current column, the sideways
// scroll, column visibility and the width mode.
#pragma once

#include "db/part_table.h"
#include "screen/view_state.h"

// Brings the cursor back into the table and the cursor row into the 23 visible rows.
void clampView(ViewState& view, int count);

void goToFirstRecord(ViewState& view);
// Up and Down; with Shift held the current record moves along.
void moveUp(PartTable& table, ViewState& view, bool shiftHeld);
void moveDown(PartTable& table, ViewState& view, bool shiftHeld);
void pageUp(ViewState& view);
void pageDown(ViewState& view, int count);
void scrollRight(ViewState& view);
void scrollLeft(ViewState& view);
void previousColumn(ViewState& view);
void nextColumn(ViewState& view);
void toggleCurrentColumnShown(ViewState& view);
void toggleWidthMode(ViewState& view);

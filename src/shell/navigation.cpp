/*
 * Changes the ViewState and, for a move with Shift, the order of the records. The line and page
 * moves set only the cursor and may leave it outside the window; the main loop calls clampView
 * after each command to bring the window along.
 */
#include "shell/navigation.h"

#include "db/record_columns.h"

namespace {

// Negating a flag turns 0 into 1 and any other value into 0.
std::uint8_t negated(std::uint8_t flag) { return flag == 0 ? 1 : 0; }

}  // namespace

void clampView(ViewState& view, int count) {
    // The cursor is corrected first because both tests on top depend on it.
    if (view.cursor >= count) view.cursor = count - 1;
    if (view.top > view.cursor) view.top = view.cursor;
    // With 23 rows, top 0 and cursor 30 give top 8, which puts the cursor on the last visible row.
    if (view.top + (tableRows - 1) < view.cursor) view.top = view.cursor - (tableRows - 1);
}

void goToFirstRecord(ViewState& view) {
    view.cursor = 0;
    view.top = 0;
}

void moveUp(PartTable& table, ViewState& view, bool shiftHeld) {
    if (view.cursor <= 0) return;
    // Uses the old cursor, so the swap must come before the decrement.
    if (shiftHeld) table.swap(view.cursor, view.cursor - 1);
    --view.cursor;
}

void moveDown(PartTable& table, ViewState& view, bool shiftHeld) {
    if (view.cursor >= table.count() - 1) return;
    if (shiftHeld) table.swap(view.cursor, view.cursor + 1);
    ++view.cursor;
}

void pageUp(ViewState& view) { view.cursor = view.cursor - tableRows < 0 ? 0 : view.cursor - tableRows; }

void pageDown(ViewState& view, int count) {
    view.cursor = view.cursor + tableRows > count - 1 ? count - 1 : view.cursor + tableRows;
}

void scrollRight(ViewState& view) {
    if (view.hScroll + hScrollStep <= hScrollLimit) view.hScroll += hScrollStep;
}

void scrollLeft(ViewState& view) {
    if (view.hScroll > 0) view.hScroll -= hScrollStep;
}

void previousColumn(ViewState& view) {
    if (view.currentColumn > firstRecordColumn) --view.currentColumn;
}

void nextColumn(ViewState& view) {
    if (view.currentColumn < lastRecordColumn) ++view.currentColumn;
}

void toggleCurrentColumnShown(ViewState& view) {
    auto& shown = view.columnShown[static_cast<std::size_t>(view.currentColumn)];
    shown = negated(shown);
}

void toggleWidthMode(ViewState& view) { view.windowWidths = negated(view.windowWidths); }

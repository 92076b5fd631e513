#include "shell/main_loop.h"

#include <chrono>

#include "db/merge.h"
#include "db/record_commands.h"
#include "order/search.h"
#include "order/sort.h"
#include "screen/table_view.h"
#include "shell/console_line.h"
#include "shell/help_screen.h"
#include "shell/key_table.h"
#include "shell/navigation.h"
#include "shell/quit_dialogue.h"
#include "text/cp866_literal.h"

namespace {

// A held left button repeats its action about 20 times a second.
constexpr auto heldButtonPace = std::chrono::milliseconds(50);

constexpr std::uint8_t tableFullAttr = 0xC0;  // black on red, blinking
// Left in force while waiting for a key: the attribute the next write would take.
constexpr std::uint8_t waitingAttr = 0x01;
constexpr int searchTextMaxLen = 255;

bool insideScreen(const MouseReport& report) {
    return report.column >= 0 && report.column < TextScreen::columns && report.row >= 0 &&
           report.row < TextScreen::rows;
}

// Shows the screen and waits for a key or a mouse button. With the left button held
// the wait also ends when the pace interval is over, so the click repeats.
void waitForInput(ProgramState& state, Devices devices, KeyCode& lastKey, bool& shiftHeld) {
    using PaceClock = std::chrono::steady_clock;
    const auto deadline = PaceClock::now() + heldButtonPace;
    for (;;) {
        const bool held = state.mouse.present && (state.mouse.buttons & 1) != 0;
        int timeoutMs = -1;
        if (held) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PaceClock::now());
            timeoutMs = static_cast<int>(std::max<long>(0, left.count()));
        }
        devices.console.present(devices.screen);
        const auto event = devices.console.nextEvent(timeoutMs);
        if (!event) {
            if (!held) continue;
            shiftHeld = state.mouse.shift != 0;
            return;
        }
        switch (event->kind) {
            case InputKind::key:
                lastKey = event->key;
                shiftHeld = event->shift;
                return;
            case InputKind::paste: continue;  // pasted text never runs commands
            case InputKind::mouse:
                if (!state.mouse.present) continue;
                if (!insideScreen(event->mouse)) {
                    // Off the screen only a release counts, so a drag that ends
                    // there stops the repetition.
                    state.mouse.buttons &= event->mouse.buttons;
                    continue;
                }
                if (event->mouse.wheel != 0) {
                    lastKey = event->mouse.wheel < 0 ? key::up : key::down;
                    shiftHeld = false;
                    return;
                }
                mouseGetState(state.mouse, event->mouse, event->shift);
                shiftHeld = event->shift;
                // A motion report while the button stays down waits for the pace.
                if (state.mouse.buttons != 0 && !(held && (state.mouse.buttons & 1) != 0)) return;
                continue;
        }
    }
}

DateHour currentDateHour(Clock& clock) {
    const LocalTime t = clock.now();
    return DateHour{t.year, t.month, t.day, t.hour};
}

void showHelp(Devices devices) {
    drawHelp(devices.screen);
    for (;;) {
        devices.console.present(devices.screen);
        const auto event = devices.console.nextEvent(-1);
        if (event && event->kind == InputKind::key) return;
    }
}

// Takes the database lock if it is free; a note when another program holds it.
// A lock that cannot be taken at all (a file system without locks) does not stop
// the program from writing.
bool takeDatabaseLock(ProgramState& state) {
    if (state.databaseLock.held()) return true;
    LockAttempt attempt = tryLockDatabase(state.databasePath);
    if (attempt.state == LockState::locked) state.databaseLock = std::move(attempt.lock);
    return attempt.state != LockState::heldByOther;
}

// Finishes a save that a kill cut short, from its copy, where this program holds
// the lock; the note says what was done. Kept, the copy stays: nothing may be
// written until the user puts it in place or deletes it.
InterruptedSave settleInterruptedSave(ProgramState& state) {
    const InterruptedSave found = finishInterruptedSave(state.databasePath, state.databaseLock);
    if (found.state != InterruptedSave::State::none) state.statusNote = interruptedSaveNote(found);
    return found;
}

void saveTable(ProgramState& state, Devices devices) {
    if (!takeDatabaseLock(state)) {
        state.statusNote = cannotWriteMessage(databaseHeldPhrase());
        return;
    }
    if (settleInterruptedSave(state).state == InterruptedSave::State::kept) return;
    if (changedOnDisk(state.databasePath, state.diskState)) {
        mouseHide(state.mouse, devices.console);
        if (!confirmOverwrite(devices.screen, devices.console)) {
            state.statusNote = cannotWriteMessage(std::string("файл изменён другой программой"_cp866));
            return;
        }
    }
    const SaveResult result = saveJournaled(state.table, state.databasePath, {.name = "F2"}, state.journal);
    if (!result.ok) {
        state.statusNote = saveFailureMessage(result);
        return;
    }
    state.diskState = result.written;
    // A save by rename left a new file: the lock goes with it at once.
    state.databaseLock.followFile();
    noteSaved(state.saveClock, devices.clock.now());
    if (result.backupError != 0) state.statusNote = saveBackupMessage(result);
}

void mergeTable(ProgramState& state, Devices devices, const EditLineFn& edit) {
    auto showTableFull = [&] {
        devices.screen.moveCursor(1, 1);
        devices.screen.setAttribute(tableFullAttr);
        devices.screen.write(tableFullMessage);
        readConsoleLine(devices.screen, devices.console);
    };
    const MergeResult result =
        mergeDatabase(state.table, state.view.cursor, state.mergeFileName, edit, showTableFull, devices.fileSystemName);
    state.statusNote = mergeFailureMessage(result, state.mergeFileName.view());
}

// Runs the command bound to lastKey. Commands that read their own keys leave
// lastKey at 0, so the Enter or Esc that ended a prompt does nothing further.
void dispatch(ProgramState& state, Devices devices, KeyCode& lastKey, bool shiftHeld) {
    const KeyBinding* binding = findBinding(lastKey);
    if (binding == nullptr) return;
    ViewState& view = state.view;
    PartTable& table = state.table;
    const EditLineFn edit = [&](TextRef target, std::string_view prompt, int maxLen) {
        return editLine(state.editor, devices.screen, devices.console, target, prompt, maxLen);
    };
    const DateHourFn now = [&] { return currentDateHour(devices.clock); };
    if (binding->readsOwnKeys) {
        mouseHide(state.mouse, devices.console);
        lastKey = key::none;
    }
    switch (binding->command) {
        case Command::firstRecord: goToFirstRecord(view); break;
        case Command::sortByFields: sortByColumnFields(table, view.currentColumn); break;
        case Command::sortByColumn: sortByColumn(table, view.currentColumn); break;
        case Command::toggleMark: toggleMark(table, view.cursor); break;
        case Command::clearAllMarks: clearAllMarks(table); break;
        case Command::toggleAllMarks: toggleAllMarks(table); break;
        case Command::nextMarked: nextMarked(table, view.cursor); break;
        case Command::merge: mergeTable(state, devices, edit); break;
        case Command::deleteRecord: deleteRecord(table, view.cursor); break;
        case Command::duplicateRecord: duplicateRecord(table, view.cursor, now); break;
        case Command::up: moveUp(table, view, shiftHeld); break;
        case Command::down: moveDown(table, view, shiftHeld); break;
        case Command::pageUp: pageUp(view); break;
        case Command::pageDown: pageDown(view, table.count()); break;
        case Command::scrollRight: scrollRight(view); break;
        case Command::scrollLeft: scrollLeft(view); break;
        case Command::previousColumn: previousColumn(view); break;
        case Command::nextColumn: nextColumn(view); break;
        case Command::save: saveTable(state, devices); break;
        case Command::findAgain:
            findNext(table, view.cursor, view.top, view.currentColumn, state.searchText.view(), false);
            break;
        case Command::findAgainInColumn:
            findNext(table, view.cursor, view.top, view.currentColumn, state.searchText.view(), true);
            break;
        case Command::find:
            if (edit(state.searchText.ref(), "Строка для поиска"_cp866, searchTextMaxLen))
                findNext(table, view.cursor, view.top, view.currentColumn, state.searchText.view(), false);
            break;
        case Command::editField:
            if (editField(table, view.cursor, view.currentColumn, edit, now) == EditOutcome::quantityRefused)
                state.statusNote = std::string(quantityRangeMessage);
            break;
        case Command::toggleColumnShown: toggleCurrentColumnShown(view); break;
        case Command::toggleWidthMode: toggleWidthMode(view); break;
        case Command::help: showHelp(devices); break;
    }
}

}  // namespace

void startUp(ProgramState& state, Devices devices) {
    mouseReset(state.mouse, devices.console);
    devices.screen.clearScreen();
    state.editor.clipboard.assign("");
    removeAbandonedFiles(state.databasePath);
    if (!state.journal.on) state.statusNote = std::string("Журнал записей выключен (PARTBASE_LOG=off)"_cp866);
    if (takeDatabaseLock(state)) {
        const InterruptedSave found = settleInterruptedSave(state);
        if (found.state != InterruptedSave::State::kept) settleJournal(state.databasePath, state.journal);
        try {
            state.diskState = loadDatabase(state.table, state.databasePath);
        } catch (RunTimeStop& stop) {
            // A file the user may not write stops the program; the copy that stays is said with it.
            if (found.state == InterruptedSave::State::kept) {
                stop.reason += std::string("; осталась копия прерванной записи "_cp866) + found.copyPath;
            }
            throw;
        }
    } else if (const std::string copyPath = interruptedSaveCopy(state.databasePath); !copyPath.empty()) {
        // The holder's save was cut short, or is rewriting the file now: the copy is whole.
        state.statusNote = heldCopyNotice();
        state.diskState = loadDatabase(state.table, copyPath, LoadAccess::readOnly);
    } else {
        state.statusNote = databaseHeldNotice(databaseFileName);
        state.diskState = loadDatabase(state.table, state.databasePath);
    }
    noteSaved(state.saveClock, devices.clock.now());
}

bool runPass(ProgramState& state, Devices devices) {
    TextScreen& screen = devices.screen;
    drawTable(screen, state.table, state.view);
    drawStatusLine(screen, state.table, state.view);
    if (reminderDue(state.saveClock, devices.clock.now())) drawReminder(screen);
    if (!state.statusNote.empty()) drawStatusNote(screen, state.statusNote);
    mouseShow(state.mouse, devices.console);
    screen.setAttribute(waitingAttr);

    KeyCode lastKey = key::none;
    bool shiftHeld = false;
    waitForInput(state, devices, lastKey, shiftHeld);
    state.statusNote.clear();
    mapClick(state.mouse, state.view, lastKey);
    // A click below the last record points past it: every command acts on the
    // record shown as current, so the view is made consistent first.
    clampView(state.view, state.table.count());
    dispatch(state, devices, lastKey, shiftHeld);
    clampView(state.view, state.table.count());
    if (keyChar(lastKey) == escChar) {
        mouseHide(state.mouse, devices.console);
        if (confirmQuit(screen, devices.console)) return false;
    }
    return true;
}

int runMainLoop(ProgramState& state, Devices devices) {
    while (runPass(state, devices)) {
    }
    return 0;
}

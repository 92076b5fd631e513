// The main loop: redraw, wait for a key or a click, run the command bound to it,
// keep the view consistent, and ask before leaving on Esc.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/database_file.h"
#include "db/database_lock.h"
#include "db/part_table.h"
#include "journal/journal_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_code.h"
#include "platform/text_screen.h"
#include "screen/line_editor.h"
#include "screen/view_state.h"
#include "shell/mouse.h"
#include "shell/save_reminder.h"
#include "text/short_string.h"

// Everything the program keeps from start-up to exit; main owns the one instance.
struct ProgramState {
    PartTable table;
    ViewState view;
    LineEditorState editor;
    MouseState mouse;
    SaveClock saveClock;
    Text searchText;
    Text mergeFileName{"partbase.dat"};
    std::string databasePath{"partbase.dat"};
    // Held from start-up to exit; not held while another program holds it, and
    // then F2 does not write.
    DatabaseLock databaseLock;
    // The file as last read or written, to see changes made by anything else.
    DiskState diskState;
    // A message shown over the status line until the next key (a failed save, say).
    std::string statusNote;
    // Whether and how F2 writes the journal, from the environment at start.
    JournalSettings journal = journalSettings();
};

// What the loop needs of the outside world.
struct Devices {
    TextScreen& screen;
    Console& console;
    Clock& clock;
    // The file system's name for a code page 866 file name (merge), by the locale; a
    // plain function, so that Devices stays cheap to pass by value.
    std::optional<std::string> (*fileSystemName)(std::string_view cp866);
};

// Start-up after the console is up: mouse, cleared screen, empty clipboard, the
// database locked (or a note that another program holds it) and loaded (a
// missing or damaged file throws RunTimeStop).
void startUp(ProgramState& state, Devices devices);

// Runs passes until the quit dialogue is answered with 1; gives the exit code.
int runMainLoop(ProgramState& state, Devices devices);
// One pass: draw, wait, run the command, make the view consistent; false when the
// program is to end. The main-loop fuzz target checks the state between passes.
bool runPass(ProgramState& state, Devices devices);

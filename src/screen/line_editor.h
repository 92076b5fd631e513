// The one-line editor through which every text is entered.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/text_screen.h"
#include "text/short_string.h"

// Lives for the whole run, shared by every prompt.
struct LineEditorState {
    int editPos = 0;
    Text clipboard;
};

// Edits target on the row of the text cursor; true when accepted with Enter.
bool editLine(LineEditorState& state, TextScreen& screen, Console& console, TextRef target, std::string_view prompt,
              int maxLen);

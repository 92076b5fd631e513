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

// Edits target on the row of the text cursor; true when accepted with Enter (any
// key whose character byte is CR), false on Esc (character byte 0x1B), which
// leaves target untouched. The key that ends the edit is used up here. Shows the
// terminal cursor at the edit position while it waits and hides it on return;
// mouse reports are ignored, and text pasted through the terminal is typed.
bool editLine(LineEditorState& state, TextScreen& screen, Console& console, TextRef target, std::string_view prompt,
              int maxLen);

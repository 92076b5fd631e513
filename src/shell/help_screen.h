// The help screen (F1, or ? where the terminal keeps F1): every key of the key
// table with its second key, and the keys of the prompts.
#pragma once

#include <string>

#include "platform/text_screen.h"
#include "shell/key_table.h"

void drawHelp(TextScreen& screen);

// The keys bound to command, second keys included, as "F2" or "Alt+F7, F8".
std::string keyNamesFor(Command command);

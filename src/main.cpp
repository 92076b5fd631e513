// partbase: the inventory of electronic parts kept in partbase.dat in the current
// folder. main wires the terminal to one set of program state and runs the loop;
// every way out restores the terminal first, then reports, then exits.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/colour.h"
#include "cli/subcommands.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/program_locale.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"
#include "shell/program_run.h"
#include "text/cp866_literal.h"

namespace {

// One line on standard error: "partbase: ", the file if any, the code page 866
// text in the locale's encoding.
void tell(std::string_view cp866, const std::string& file = {}) {
    std::string line = "partbase: ";
    if (!file.empty()) line += file + ": ";
    line += cp866ToLocale(cp866);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    setProgramLocale();
    if (argc > 1) {
        occupyClosedStandardStreams();
        installWriteErrorSignals();
        CliIo io{std::cin, std::cout, std::cerr, colourWanted(1), colourWanted(2), ::isatty(STDIN_FILENO) == 1};
        return runCli(std::vector<std::string>(argv + 1, argv + argc), io);
    }
    if (!TerminalConsole::available()) {
        tell("стандартные ввод и вывод должны быть терминалом"_cp866);
        return 1;
    }

    auto state = std::make_unique<ProgramState>();
    SystemClock clock;
    TextScreen screen;
    std::unique_ptr<TerminalConsole> console;
    try {
        console = std::make_unique<TerminalConsole>();
    } catch (const std::exception& e) {
        tell(e.what());
        return 1;
    }

    const Devices devices{screen, *console, clock, cp866ToLocaleExact};
    return runTableProgram(*state, devices, {[&] { console->restore(); }, tell});
}

// partbase: the inventory of electronic parts kept in partbase.dat in the current
// folder. main wires the terminal to one set of program state and runs the loop;
// every way out restores the terminal first, then reports, then exits.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/colour.h"
#include "cli/subcommands.h"
#include "db/run_time_stop.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/program_locale.h"
#include "platform/terminal.h"
#include "shell/main_loop.h"
#include "text/cp866_literal.h"

namespace {

// Out of memory after start-up is a heap overflow stop, like a failed allocation.
const RunTimeStop heapOverflowStop{stopCode::heapOverflow, 0x0A00, 0x0001, std::string("не хватает памяти"_cp866), ""};

// One line on standard error: "partbase: ", the file if any, the code page 866
// text in the locale's encoding.
void tell(std::string_view cp866, const std::string& file = {}) {
    std::string line = "partbase: ";
    if (!file.empty()) line += file + ": ";
    line += cp866ToLocale(cp866);
    std::fprintf(stderr, "%s\n", line.c_str());
}

int runTimeStop(TerminalConsole& console, const RunTimeStop& stop) {
    console.restore();
    std::fputs(runTimeStopMessage(stop).c_str(), stdout);
    std::fflush(stdout);
    tell(stop.reason, stop.file);
    return stop.code;
}

}  // namespace

int main(int argc, char** argv) {
    setProgramLocale();
    if (argc > 1) {
        CliIo io{std::cin, std::cout, std::cerr, colourWanted(1), colourWanted(2)};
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
    try {
        startUp(*state, devices);
        const int code = runMainLoop(*state, devices);
        console->restore();
        return code;
    } catch (const RunTimeStop& stop) {
        return runTimeStop(*console, stop);
    } catch (const std::bad_alloc&) {
        return runTimeStop(*console, heapOverflowStop);
    } catch (const ProgramBreak&) {
        console->restore();
        std::fputs("^C\n", stdout);
        return 255;
    } catch (const ProgramTerminated& terminated) {
        console->restore();
        state->databaseLock.release();  // ending by the signal runs no destructors
        std::signal(terminated.signal, SIG_DFL);
        std::raise(terminated.signal);
        return 128 + terminated.signal;
    }
}

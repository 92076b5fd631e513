// partbase: the inventory of electronic parts kept in partbase.dat in the current
// folder. main wires the terminal to one set of program state and runs the loop;
// every way out restores the terminal first, then reports, then exits.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/colour.h"
#include "cli/subcommands.h"
#include "db/run_time_stop.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/terminal.h"
#include "shell/main_loop.h"

namespace {

// Out of memory after start-up is a heap overflow stop, like a failed allocation.
const RunTimeStop heapOverflowStop{stopCode::heapOverflow, 0x0A00, 0x0001, "out of memory"};

int runTimeStop(TerminalConsole& console, const RunTimeStop& stop) {
    console.restore();
    std::fputs(runTimeStopMessage(stop).c_str(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "partbase: %s\n", stop.reason.c_str());
    return stop.code;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc > 1) {
        CliIo io{std::cin, std::cout, std::cerr, colourWanted(1), colourWanted(2)};
        return runCli(std::vector<std::string>(argv + 1, argv + argc), io);
    }
    if (!TerminalConsole::available()) {
        std::fprintf(stderr, "partbase: standard input and output must be a terminal\n");
        return 1;
    }

    auto state = std::make_unique<ProgramState>();
    SystemClock clock;
    TextScreen screen;
    std::unique_ptr<TerminalConsole> console;
    try {
        console = std::make_unique<TerminalConsole>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "partbase: %s\n", e.what());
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
        std::signal(terminated.signal, SIG_DFL);
        std::raise(terminated.signal);
        return 128 + terminated.signal;
    }
}

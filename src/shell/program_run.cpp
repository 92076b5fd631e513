/*
 * Runs start-up and the main loop in one try block and turns each way of ending into an exit code.
 * Each handler calls ending.restore before it writes, and the handlers for particular errors must
 * stay above the general ones: std::bad_alloc is a std::exception and would otherwise be reported
 * as unexpected.
 */
#include "shell/program_run.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "db/run_time_stop.h"
#include "text/cp866_literal.h"

namespace {

// Out of memory after start-up is a heap overflow stop, like a failed allocation.
const RunTimeStop heapOverflowStop{stopCode::heapOverflow, 0x0A00, 0x0001, std::string("не хватает памяти"_cp866), ""};

int reportStop(const ProgramEnding& ending, const RunTimeStop& stop) {
    std::fputs(runTimeStopMessage(stop).c_str(), stdout);
    // Standard output may be buffered; the flush puts the stop message ahead of the line from
    // tell.
    std::fflush(stdout);
    ending.tell(stop.reason, stop.file);
    return stop.code;
}

// what: code page 866, as the program's own errors say it; "" when nothing says.
int reportUnexpected(const ProgramEnding& ending, std::string_view what) {
    std::string line("непредвиденная ошибка"_cp866);
    if (!what.empty()) line += std::string(": ") + std::string(what);
    ending.tell(line, "");
    return unexpectedErrorExit;
}

}  // namespace

int runTableProgram(ProgramState& state, Devices devices, const ProgramEnding& ending) {
    try {
        startUp(state, devices);
        const int code = runMainLoop(state, devices);
        ending.restore();
        return code;
    } catch (const RunTimeStop& stop) {
        ending.restore();
        return reportStop(ending, stop);
    } catch (const std::bad_alloc&) {
        ending.restore();
        return reportStop(ending, heapOverflowStop);
    } catch (const ProgramBreak&) {
        ending.restore();
        std::fputs("^C\n", stdout);
        return 255;
    } catch (const ProgramTerminated& terminated) {
        ending.restore();
        state.databaseLock.release();  // ending by the signal runs no destructors
        // With the default action back in place, raise ends the process by the signal itself. The
        // return below is reached only if it does not, and gives 143 for signal 15.
        std::signal(terminated.signal, SIG_DFL);
        std::raise(terminated.signal);
        return 128 + terminated.signal;
    } catch (const std::exception& e) {
        ending.restore();
        return reportUnexpected(ending, e.what());
    } catch (...) {
        ending.restore();
        return reportUnexpected(ending, {});
    }
}

#include "shell/program_run.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "db/run_time_stop.h"
#include "platform/cp866.h"
#include "text/cp866_literal.h"

namespace {

// Out of memory after start-up is a heap overflow stop, like a failed allocation.
const RunTimeStop heapOverflowStop{stopCode::heapOverflow, 0x0A00, 0x0001, std::string("не хватает памяти"_cp866), ""};

int reportStop(const RunTimeStop& stop) {
    std::fputs(runTimeStopMessage(stop).c_str(), stdout);
    std::fflush(stdout);
    tell(stop.reason, stop.file);
    return stop.code;
}

// what: code page 866, as the program's own errors say it; "" when nothing says.
int reportUnexpected(std::string_view what) {
    std::string line("непредвиденная ошибка"_cp866);
    if (!what.empty()) line += std::string(": ") + std::string(what);
    tell(line);
    return unexpectedErrorExit;
}

}  // namespace

void tell(std::string_view cp866, const std::string& file) {
    std::string line = "partbase: ";
    if (!file.empty()) line += file + ": ";
    line += cp866ToLocale(cp866);
    std::fprintf(stderr, "%s\n", line.c_str());
}

int runTableProgram(ProgramState& state, Devices devices, const std::function<void()>& restore) {
    try {
        startUp(state, devices);
        const int code = runMainLoop(state, devices);
        restore();
        return code;
    } catch (const RunTimeStop& stop) {
        restore();
        return reportStop(stop);
    } catch (const std::bad_alloc&) {
        restore();
        return reportStop(heapOverflowStop);
    } catch (const ProgramBreak&) {
        restore();
        std::fputs("^C\n", stdout);
        return 255;
    } catch (const ProgramTerminated& terminated) {
        restore();
        state.databaseLock.release();  // ending by the signal runs no destructors
        std::signal(terminated.signal, SIG_DFL);
        std::raise(terminated.signal);
        return 128 + terminated.signal;
    } catch (const std::exception& e) {
        restore();
        return reportUnexpected(e.what());
    } catch (...) {
        restore();
        return reportUnexpected({});
    }
}

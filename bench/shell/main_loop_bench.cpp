// One pass of the main loop, drawing and presenting, at 9999 records, on a real
// terminal back end whose output goes to a pseudo-terminal; and the bytes it sends
// for a cursor move against a full repaint. The benchmark report goes to the
// standard output the program was started with.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/terminal.h"
#include "screen/table_view.h"
#include "shell/navigation.h"
#include "support/bench_parts.h"

namespace {

std::atomic<long> bytesSent{0};

// Reads everything the program writes to the terminal, counting it.
void drainTerminal(int master) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return;
        bytesSent += n;
    }
}

struct Setup {
    std::unique_ptr<PartTable> table = std::make_unique<PartTable>();
    std::unique_ptr<TerminalConsole> console;
    TextScreen screen;
    long fullRepaintBytes = 0;

    Setup() {
        bench::fillTable(*table, bench::distinctParts(maxRecords, 7));
        console = std::make_unique<TerminalConsole>();
        settle();  // the terminal's start-up sequences are no part of the repaint
        ViewState view;
        view.cursor = view.top = 5000;
        const long before = bytesSent;
        pass(view);
        settle();
        fullRepaintBytes = bytesSent - before;
    }
    void pass(const ViewState& view) {
        drawTable(screen, *table, view);
        drawStatusLine(screen, *table, view);
        console->present(screen);
    }
    // Waits until the reader has taken everything written so far.
    static void settle() {
        long seen = -1;
        while (seen != bytesSent) {
            seen = bytesSent;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_PassCursorMove(benchmark::State& state) {
    Setup& s = setup();
    ViewState view;
    view.windowWidths = static_cast<std::uint8_t>(state.range(0));
    view.cursor = view.top = 5000;
    s.pass(view);
    Setup::settle();
    const long before = bytesSent;
    long passes = 0;
    for (auto _ : state) {
        // Down then up again: every pass moves the cursor by one row.
        if (passes++ % 2 == 0)
            moveDown(*s.table, view, false);
        else
            moveUp(*s.table, view, false);
        clampView(view, s.table->count());
        s.pass(view);
    }
    Setup::settle();
    state.counters["bytes_per_move"] = static_cast<double>(bytesSent - before) / static_cast<double>(passes);
    state.counters["bytes_full_repaint"] = static_cast<double>(s.fullRepaintBytes);
}
BENCHMARK(BM_PassCursorMove)->Arg(1)->Arg(0)->ArgName("windowWidths")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const int report = dup(STDOUT_FILENO);
    int master = -1;
    int slave = -1;
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 1;
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    std::thread reader(drainTerminal, master);
    reader.detach();

    std::ofstream out("/dev/fd/" + std::to_string(report));
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    setup().console->restore();
    return 0;
}

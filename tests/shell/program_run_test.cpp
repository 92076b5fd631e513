/*
 * Runs the table program on scripted devices and checks what each way of ending leaves behind: the
 * exit code, the text on standard output and the lines handed to the report callback. Every case
 * first handles one ordinary key, then either quits through the dialogue or has an exception
 * thrown out of the wait for input. Whatever the ending, the terminal must be given back exactly
 * once, before anything is reported and after the last frame is drawn.
 */
#include "shell/program_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "db/run_time_stop.h"
#include "platform/cp866.h"
#include "support/fake_clock.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "text/cp866_literal.h"

namespace {

// What ends the run, and what the program then says and gives.
struct EndingCase {
    // Doubles as the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // An exception_ptr can carry any thrown type, so one table covers the program's own stops, a
    // standard exception and a plain int.
    std::exception_ptr thrown;  // out of the wait for input; none: Esc and 1
    int code;
    std::string out;
    std::string told;  // the lines on standard error, in code page 866
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EndingCase; otherwise a failing case would be printed as raw bytes.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class ProgramRunTest : public ::testing::TestWithParam<EndingCase> {
protected:
    ProgramRunTest() : state(std::make_unique<ProgramState>()) {
        state->databasePath = folder.file("partbase.dat");
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // and closed before the program opens it.
        std::ofstream(state->databasePath, std::ios::binary) << std::string(2 * 112, '\0');
    }

    ScratchFolder folder;
    std::unique_ptr<ProgramState> state;
    TextScreen screen;
    ScriptedConsole console;
    FakeClock clock;
};

TEST_P(ProgramRunTest, GivesTheTerminalBackFirstThenReportsAndEnds) {
    const EndingCase& c = GetParam();
    console.key(key::down);
    if (c.thrown)
        console.fail(c.thrown);
    else
        console.key(key::esc).type("1").key(key::enter);
    int restored = 0;
    std::size_t framesWhenRestored = 0;
    std::string told;
    // The first callback notes how many frames exist when the terminal is given back; a larger
    // count after the run means something was drawn too late. The second puts the file name before
    // the message only when there is one, as in the p.dat case.
    const ProgramEnding ending{[&] {
                                   ++restored;
                                   framesWhenRestored = console.frames.size();
                               },
                               [&](std::string_view cp866, const std::string& file) {
                                   EXPECT_EQ(restored, 1) << "told before the terminal was given back";
                                   told += (file.empty() ? "" : file + ": ") + std::string(cp866) + "\n";
                               }};
    // The break mark and the run-time error line go to the process's real standard output, so it
    // has to be captured around the run.
    testing::internal::CaptureStdout();
    const int code = runTableProgram(*state, Devices{screen, console, clock, cp866ToLocaleExact}, ending);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(framesWhenRestored, console.frames.size()) << "nothing drawn after the terminal is given back";
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(told, c.told);
}

// A RunTimeStop exits with its own code, here 101, and prints its two address parts as four hex
// digits each. Other exceptions share unexpectedErrorExit; the runtime_error adds its what() text
// after the prefix, while the thrown 42 has no text and leaves the prefix alone.
INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramRunTest,
    ::testing::Values(
        EndingCase{"Quit", nullptr, 0, "", ""},
        EndingCase{"Break", std::make_exception_ptr(ProgramBreak{}), 255, "^C\n", ""},
        EndingCase{"RunTimeStop",
                   std::make_exception_ptr(RunTimeStop{101, 0x0A31, 0x0042, std::string("нет места"_cp866), "p.dat"}),
                   101, "Runtime error 101 at 0A31:0042.\n", "p.dat: " + std::string("нет места"_cp866) + "\n"},
        EndingCase{"FailedWait",
                   std::make_exception_ptr(std::runtime_error(std::string("ошибка ожидания ввода"_cp866))),
                   unexpectedErrorExit, "", std::string("непредвиденная ошибка: ошибка ожидания ввода"_cp866) + "\n"},
        EndingCase{"AnyOtherError", std::make_exception_ptr(42), unexpectedErrorExit, "",
                   std::string("непредвиденная ошибка"_cp866) + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The real program ended from outside: by every signal whose default action ends
// a process, also while it is stuck writing to a terminal that does not read.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_fixture.h"

namespace {

using std::chrono::seconds;

bool lineInputRestored(const PtySession& s) {
    const termios t = s.terminalSettings();
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

// The system call the task waits in; -1 when it runs or cannot be read. task is a
// folder of /proc: a process's, or one thread's of this one.
long waitingSystemCall(const std::string& task) {
    std::ifstream in(task + "/syscall");
    long number = -1;
    in >> number;
    return in ? number : -1;
}

long waitingSystemCall(pid_t pid) { return waitingSystemCall("/proc/" + std::to_string(pid)); }

class EndingTest : public ProgramTest {
protected:
    // Signals that dump core would leave a core file in the scratch folder.
    EndingTest() {
        rlimit none{0, 0};
        getrlimit(RLIMIT_CORE, &saved);
        none.rlim_max = saved.rlim_max;
        setrlimit(RLIMIT_CORE, &none);
    }
    ~EndingTest() override { setrlimit(RLIMIT_CORE, &saved); }
    rlimit saved{};
};

class EndingSignalTest : public EndingTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, GivesTheTerminalBackThenEndsByTheSignal) {
    const int sig = GetParam();
    const auto bytes = readFile(database());
    start();
    pty.send("\x1b[B\x1b[1;2A");  // a record moved: unsaved work
    ASSERT_TRUE(statusShows("0 / 300"));
    // Waiting for input, not in the middle of a frame: a signal that comes during a
    // write the terminal has not taken ends the program at once (tested below).
    pty.settle();
    pty.kill(sig);
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value()) << strsignal(sig);
    EXPECT_EQ(*status, ExitStatus::killedBy(sig));
    EXPECT_FALSE(pty.alternateScreen());
    EXPECT_TRUE(pty.cursorVisible());
    EXPECT_TRUE(lineInputRestored(pty));
    EXPECT_NE(pty.received().rfind("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
    const std::string& out = pty.received();
    const std::size_t on = out.rfind("\x1b[?1000h");
    const std::size_t off = out.rfind("\x1b[?1000l");
    ASSERT_NE(on, std::string::npos) << "mouse reporting is on in the table";
    EXPECT_TRUE(off != std::string::npos && off > on) << "and off again at the end";
    EXPECT_EQ(readFile(database()), bytes) << "nothing saved";
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"}) << "the lock let go";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SIGTERM, SIGQUIT, SIGUSR1, SIGALRM, SIGUSR2, SIGPIPE, SIGXFSZ, SIGXCPU,
                                           SIGRTMIN + 2),
                         [](const auto& info) {
                             std::string name = sigabbrev_np(info.param) ? sigabbrev_np(info.param) : "RT";
                             return name + "_" + std::to_string(info.param);
                         });

// The terminal stops reading while the program has a flood of repaints to send:
// its write blocks, and SIGTERM still ends it within a second or two.
TEST_F(EndingTest, SigtermEndsTheProgramStuckWritingToATerminalThatDoesNotRead) {
    start();
    pty.setReading(false);
    std::string flood;
    for (int i = 0; i < 400; ++i) flood += "\x1b[6~\x1b[5~";  // PgDn, PgUp: each a repaint of the table
    pty.send(flood);
    ASSERT_TRUE(pty.waitFor([&] { return waitingSystemCall(pty.pid()) == SYS_write; }, seconds(20)))
        << "the program never blocked writing";
    const auto sent = std::chrono::steady_clock::now();
    pty.kill(SIGTERM);
    const auto status = pty.waitExit(seconds(5));
    ASSERT_TRUE(status.has_value()) << "still stuck";
    EXPECT_EQ(*status, ExitStatus::killedBy(SIGTERM));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, seconds(3));
    EXPECT_TRUE(lineInputRestored(pty)) << "the settings are back even where the output is not";
}

// The program waits for a key over a terminal whose output something else filled
// (a writer blocked on it): giving the terminal back must not wait for ever.
TEST_F(EndingTest, SigtermWhileWaitingOverAFullTerminalEndsTheProgram) {
    start();
    pty.setReading(false);
    const fs::path terminal = fs::read_symlink("/proc/" + std::to_string(pty.pid()) + "/fd/1");
    const int fd = open(terminal.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0) << terminal;
    std::atomic<pid_t> writerThread{0};
    std::thread writer([&] {
        writerThread = static_cast<pid_t>(syscall(SYS_gettid));
        const std::string filler(4096, 'x');
        while (write(fd, filler.data(), filler.size()) > 0) {
        }
    });
    const bool full = pty.waitFor([&] {
        return writerThread != 0 &&
               waitingSystemCall("/proc/self/task/" + std::to_string(writerThread.load())) == SYS_write &&
               waitingSystemCall(pty.pid()) != SYS_write;
    });
    const auto sent = std::chrono::steady_clock::now();
    pty.kill(SIGTERM);
    const auto status = pty.waitExit(seconds(5));
    const auto took = std::chrono::steady_clock::now() - sent;
    pty.hangUp();  // the blocked writer gets its error
    writer.join();
    close(fd);
    ASSERT_TRUE(full) << "the terminal never filled";
    ASSERT_TRUE(status.has_value()) << "stuck giving the terminal back";
    EXPECT_EQ(*status, ExitStatus::killedBy(SIGTERM));
    EXPECT_LT(took, seconds(3));
}

}  // namespace

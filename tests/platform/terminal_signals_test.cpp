// SIGXFSZ and SIGPIPE in a process that starts with them at their default actions,
// as a shell leaves them: raised by the process's own failing write they leave the
// write to fail with its error; sent by another process they still end it, at once
// for a subcommand, through the loop for the table program.
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

void defaultWriteSignals() {
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
}

// In a child: 0 when a write past the file size limit fails with EFBIG and one into
// a pipe nobody reads with EPIPE, the process going on; otherwise which did not.
int ownWritesFail(const std::string& file) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 20;
    limit.rlim_cur = 100;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 21;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 22;
    const std::string block(200, 'x');
    if (::write(fd, block.data(), block.size()) != 100) return 10;  // what fits below the limit
    if (::write(fd, block.data(), block.size()) != -1 || errno != EFBIG) return 11;
    int ends[2];
    if (::pipe(ends) != 0) return 23;
    ::close(ends[0]);
    if (::write(ends[1], "x", 1) != -1 || errno != EPIPE) return 12;
    return 0;
}

TEST(WriteSignals, OwnFailingWritesFailWithTheirErrorAndEndNothing) {
    ScratchFolder folder;
    const std::string file = folder.file("limited");
    const int subcommand = exitCodeInChild([&] {
        defaultWriteSignals();
        installWriteErrorSignals();
        return ownWritesFail(file);
    });
    EXPECT_EQ(subcommand, 0) << "a subcommand";
    const int tableProgram = exitCodeInChild([&] {
        defaultWriteSignals();
        installTerminalSignals();
        if (const int code = ownWritesFail(file); code != 0) return code;
        return takePendingSignals().terminate == 0 ? 0 : 13;  // nothing for the loop to end by
    });
    EXPECT_EQ(tableProgram, 0) << "the table program";
}

// Forks a child that runs install, says it is ready, then runs wait; sends it sig
// and returns its wait status.
int statusAfterSignal(int sig, const std::function<void()>& install, const std::function<int()>& wait) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        defaultWriteSignals();
        install();
        (void)!::write(ready[1], "r", 1);
        ::_exit(wait());
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) ::kill(child, sig);
    int status = 0;
    ::waitpid(child, &status, 0);
    return started ? status : -1;
}

TEST(WriteSignals, SentByAnotherProcessTheyEndASubcommand) {
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        const int status = statusAfterSignal(sig, installWriteErrorSignals, [] {
            for (;;) ::pause();
            return 0;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig) << ": " << status;
    }
}

TEST(WriteSignals, SentByAnotherProcessTheyAreRecordedForTheTableProgramToEndBy) {
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        int wake = -1;
        const int status = statusAfterSignal(
            sig, [&] { wake = installTerminalSignals(); },
            [&] {
                pollfd woken{wake, POLLIN, 0};
                while (::poll(&woken, 1, -1) != 1) {
                }
                return takePendingSignals().terminate == sig ? 0 : 1;
            });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(sig) << ": " << status;
    }
}

}  // namespace

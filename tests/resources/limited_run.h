// Runs the real program as a user's shell would, under limits set from outside: an
// address-space limit set in the child before exec and a wall-clock limit after
// which it is killed. The standard streams are files, or, for standard input, a
// writer that keeps sending while the program reads. What comes back: the exit
// code or signal, the streams, the time, and the peak resident memory wait4 gives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/file_contents.h"

struct Limits {
    rlim_t addressSpaceBytes = 0;
    std::chrono::milliseconds wallClock{60000};
};

// Sends bytes to the program's standard input; false once the program no longer takes them.
using SendBytes = std::function<bool(std::string_view)>;

// Standard input: the file at path, or, when stream is set, what stream sends.
// The stream goes through a socket, so that a program that stops reading ends the
// writer with an error rather than a SIGPIPE in the test.
struct StandardInput {
    std::string path = "/dev/null";
    std::function<void(const SendBytes&)> stream;
};

struct LimitedRun {
    bool exited = false;
    int code = -1;
    int signal = 0;
    bool killedForTime = false;
    long peakRssKilobytes = 0;
    double seconds = 0;
    std::string out;
    std::string err;

    std::string summary() const {
        std::string text = exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
        if (killedForTime) text += " (killed: over the time limit)";
        return text + ", peak RSS " + std::to_string(peakRssKilobytes / 1024) + " MiB, " + std::to_string(seconds) +
               " s\nstderr: " + err.substr(0, 2000) + "\nstdout: " + out.substr(0, 500);
    }
};

// Waits for the child until deadline; false when the time ran out first.
inline bool waitedInTime(pid_t child, std::chrono::steady_clock::time_point deadline) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd < 0) return true;  // no pidfd: the wait itself is the only bound
    bool ended = false;
    while (!ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{pidfd, POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (n > 0) ended = true;
        if (n < 0 && errno != EINTR) break;
    }
    ::close(pidfd);
    return ended;
}

// Runs binary with args in folder; its standard output and error go to files there.
inline LimitedRun runLimited(const std::string& binary, const std::vector<std::string>& args, const std::string& folder,
                             const StandardInput& input, const Limits& limits) {
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int in = -1;
    int writerEnd = -1;
    if (input.stream) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair");
        in = ends[0];
        writerEnd = ends[1];
    } else {
        in = ::open(input.path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (out < 0 || err < 0 || in < 0) throw std::runtime_error("cannot open the standard streams of the run");
    const rlimit addressSpace{limits.addressSpaceBytes, limits.addressSpaceBytes};

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(folder.c_str()) != 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::setrlimit(RLIMIT_AS, &addressSpace) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in);
    ::close(out);
    ::close(err);
    if (child < 0) throw std::runtime_error("fork");
    std::thread writer;
    if (input.stream) {
        writer = std::thread([&input, writerEnd] {
            input.stream([writerEnd](std::string_view bytes) {
                while (!bytes.empty()) {
                    const ssize_t n = ::send(writerEnd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) return false;
                    bytes.remove_prefix(static_cast<std::size_t>(n));
                }
                return true;
            });
            ::shutdown(writerEnd, SHUT_WR);
        });
    }

    LimitedRun run;
    if (!waitedInTime(child, start + limits.wallClock)) {
        ::kill(child, SIGKILL);
        run.killedForTime = true;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (writer.joinable()) writer.join();
    if (writerEnd >= 0) ::close(writerEnd);
    run.exited = WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakRssKilobytes = usage.ru_maxrss;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

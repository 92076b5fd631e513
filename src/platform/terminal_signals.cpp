// Handlers do async-signal-safe work only: atomic stores, write(), tcsetattr(),
// raise(). The emergency string is copied into a fixed buffer before it is armed.
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

constexpr std::array RecordedSignals = {SIGWINCH, SIGINT, SIGTSTP, SIGCONT, SIGTERM, SIGHUP};
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t HandledCount = RecordedSignals.size() + CrashSignals.size();

struct SignalRecord {
    std::atomic<bool> resize{false};
    std::atomic<bool> interrupt{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> resumed{false};
    std::atomic<int> terminate{0};
    int wakeRead = -1;
    std::atomic<int> wakeWrite{-1};
    bool installed = false;
    std::array<struct sigaction, HandledCount> previous{};

    std::atomic<bool> armed{false};
    std::array<char, 1024> reset{};
    std::size_t resetLength = 0;
    termios saved{};

    // A stack for the crash handler, so a stack overflow still restores the terminal.
    alignas(16) std::array<char, 64 * 1024> crashStack{};
};

SignalRecord record;

void recordSignal(int sig) {
    int savedErrno = errno;
    switch (sig) {
    case SIGWINCH:
        record.resize = true;
        break;
    case SIGINT:
        record.interrupt = true;
        break;
    case SIGTSTP:
        record.stop = true;
        break;
    case SIGCONT:
        record.resumed = true;
        break;
    default:
        record.terminate = sig;
        break;
    }
    int fd = record.wakeWrite.load();
    if (fd >= 0) {
        char byte = 1;
        (void)!::write(fd, &byte, 1);  // a full pipe already wakes the wait
    }
    errno = savedErrno;
}

void restoreAfterCrash(int sig, siginfo_t* info, void*) {
    if (record.armed.exchange(false)) {
        std::size_t done = 0;
        while (done < record.resetLength) {
            ssize_t n = ::write(STDOUT_FILENO, record.reset.data() + done, record.resetLength - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::tcsetattr(STDIN_FILENO, TCSANOW, &record.saved);
    }
    // The action found at installation (the default, or a sanitizer's report) takes
    // over: a fault comes again when the failing instruction runs again on return;
    // a signal sent by kill or raise is sent once more.
    for (std::size_t i = 0; i < CrashSignals.size(); ++i)
        if (CrashSignals[i] == sig) ::sigaction(sig, &record.previous[RecordedSignals.size() + i], nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void install(int sig, struct sigaction& sa, struct sigaction* previous) {
    sigemptyset(&sa.sa_mask);
    if (::sigaction(sig, &sa, previous) != 0) throw std::system_error(errno, std::generic_category(), "sigaction");
}

void installHandler(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    install(sig, sa, previous);
}

void useCrashStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // one is set already
    stack_t stack{};
    stack.ss_sp = record.crashStack.data();
    stack.ss_size = record.crashStack.size();
    ::sigaltstack(&stack, nullptr);
}

}  // namespace

int installTerminalSignals() {
    if (record.installed) throw std::logic_error("terminal signals installed twice");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    record.wakeRead = fds[0];
    record.wakeWrite = fds[1];
    record.resize = record.interrupt = record.stop = record.resumed = false;
    record.terminate = 0;
    useCrashStack();
    std::size_t i = 0;
    for (int sig : RecordedSignals) installHandler(sig, recordSignal, SA_RESTART, &record.previous[i++]);
    for (int sig : CrashSignals) {
        struct sigaction sa {};
        sa.sa_sigaction = restoreAfterCrash;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        install(sig, sa, &record.previous[i++]);
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    record.installed = true;
    return record.wakeRead;
}

void removeTerminalSignals() {
    if (!record.installed) return;
    std::size_t i = 0;
    for (int sig : RecordedSignals) ::sigaction(sig, &record.previous[i++], nullptr);
    for (int sig : CrashSignals) ::sigaction(sig, &record.previous[i++], nullptr);
    int writeEnd = record.wakeWrite.exchange(-1);
    ::close(writeEnd);
    ::close(record.wakeRead);
    record.wakeRead = -1;
    record.installed = false;
}

void armEmergencyRestore(std::string_view reset, const termios& saved) {
    record.armed = false;
    record.resetLength = std::min(reset.size(), record.reset.size());
    std::memcpy(record.reset.data(), reset.data(), record.resetLength);
    record.saved = saved;
    record.armed = true;
}

void disarmEmergencyRestore() { record.armed = false; }

PendingSignals takePendingSignals() {
    std::array<char, 64> drain;
    while (record.wakeRead >= 0 && ::read(record.wakeRead, drain.data(), drain.size()) > 0) {
    }
    PendingSignals p;
    p.resize = record.resize.exchange(false);
    p.interrupt = record.interrupt.exchange(false);
    p.stop = record.stop.exchange(false);
    p.resumed = record.resumed.exchange(false);
    p.terminate = record.terminate.exchange(0);
    return p;
}

void stopProcess() {
    struct sigaction ours {};
    installHandler(SIGTSTP, SIG_DFL, 0, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

// Handlers do async-signal-safe work only: atomic stores, write(), fcntl(),
// tcflush(), tcsetattr(), sigaction(), sigprocmask(), raise(). The emergency
// string is copied into a fixed buffer before it is armed.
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
#include <vector>

namespace {

constexpr std::array RecordedSignals = {SIGWINCH, SIGINT, SIGTSTP, SIGCONT, SIGTERM, SIGHUP};
// The other signals whose default action ends the process and that no fault
// raises: the loop ends by them as by SIGTERM. The real-time signals are added at
// run time.
constexpr std::array EndingSignals = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                      SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
// Sent by the kernel for a write past the file size limit or into a pipe nobody
// reads, they are ignored, so the write fails with an error the program reports;
// sent by another process, they end the program like the others.
constexpr std::array WriteErrorSignals = {SIGXFSZ, SIGPIPE};
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
constexpr int signalSlots = 65;  // signal numbers 1..SIGRTMAX

struct SignalRecord {
    std::atomic<bool> resize{false};
    std::atomic<bool> interrupt{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> resumed{false};
    std::atomic<int> terminate{0};
    int wakeRead = -1;
    std::atomic<int> wakeWrite{-1};
    bool installed = false;
    std::array<struct sigaction, signalSlots> previous{};
    std::array<bool, signalSlots> ours{};

    // Set while the back end writes to the terminal: a write to a terminal that
    // does not read never returns, so the loop cannot act on what comes then.
    std::atomic<bool> writing{false};

    std::atomic<bool> armed{false};
    std::array<char, 1024> reset{};
    std::size_t resetLength = 0;
    termios saved{};

    // A stack for the crash handler, so a stack overflow still restores the terminal.
    alignas(16) std::array<char, 64 * 1024> crashStack{};
};

SignalRecord record;

// Writes the reset string without blocking and puts back the saved settings. Output
// the terminal has not taken is discarded first when the reset does not fit behind
// it; a terminal that takes nothing at all gets only its settings back.
void emergencyRestore() {
    if (!record.armed.exchange(false)) return;
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    std::size_t done = 0;
    bool flushed = false;
    while (done < record.resetLength) {
        ssize_t n = ::write(STDOUT_FILENO, record.reset.data() + done, record.resetLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && !flushed) {
            ::tcflush(STDOUT_FILENO, TCOFLUSH);
            flushed = true;
            continue;
        }
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (flags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, flags);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &record.saved);
}

// Ends the process by sig at once, as its default action does.
void endBySignal(int sig) {
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

// The kernel sends SIGXFSZ and SIGPIPE for a failing write as kill() would, with
// SI_USER and the writer's own pid; this program never sends them to itself.
bool raisedByOwnWrite(int sig, const siginfo_t* info) {
    if (sig != SIGXFSZ && sig != SIGPIPE) return false;
    return info != nullptr && (info->si_code > 0 || (info->si_code == SI_USER && info->si_pid == ::getpid()));
}

void recordSignal(int sig, siginfo_t* info, void*) {
    if (raisedByOwnWrite(sig, info)) return;
    int savedErrno = errno;
    switch (sig) {
        case SIGWINCH: record.resize = true; break;
        case SIGINT: record.interrupt = true; break;
        case SIGTSTP: record.stop = true; break;
        case SIGCONT: record.resumed = true; break;
        default:
            record.terminate = sig;
            // Stuck in a write the terminal does not take, the loop would never see it.
            if (record.writing) {
                emergencyRestore();
                endBySignal(sig);
            }
            break;
    }
    int fd = record.wakeWrite.load();
    if (fd >= 0) {
        char byte = 1;
        (void)!::write(fd, &byte, 1);  // a full pipe already wakes the wait
    }
    errno = savedErrno;
}

void endUnlessRaisedByOwnWrite(int sig, siginfo_t* info, void*) {
    if (!raisedByOwnWrite(sig, info)) endBySignal(sig);
}

void restoreAfterCrash(int sig, siginfo_t* info, void*) {
    emergencyRestore();
    // The action found at installation (the default, or a sanitizer's report) takes
    // over: a fault comes again when the failing instruction runs again on return;
    // a signal sent by kill or raise is sent once more.
    ::sigaction(sig, &record.previous[static_cast<std::size_t>(sig)], nullptr);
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

// Installs one of this file's handlers, keeping the action found to put back.
void installOwn(int sig, void (*action)(int, siginfo_t*, void*), int flags) {
    struct sigaction sa {};
    sa.sa_sigaction = action;
    sa.sa_flags = SA_SIGINFO | flags;
    install(sig, sa, &record.previous[static_cast<std::size_t>(sig)]);
    record.ours[static_cast<std::size_t>(sig)] = true;
}

void installRecorder(int sig) { installOwn(sig, recordSignal, SA_RESTART); }

void useCrashStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // one is set already
    stack_t stack{};
    stack.ss_sp = record.crashStack.data();
    stack.ss_size = record.crashStack.size();
    ::sigaltstack(&stack, nullptr);
}

std::vector<int> endingSignals() {
    std::vector<int> all(EndingSignals.begin(), EndingSignals.end());
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < signalSlots; ++sig) all.push_back(sig);
    return all;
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
    record.ours = {};
    useCrashStack();
    for (int sig : RecordedSignals) installRecorder(sig);
    for (int sig : WriteErrorSignals) installRecorder(sig);
    for (int sig : endingSignals()) {
        // One that is ignored or handled already (by whoever started the program) stays so.
        struct sigaction found {};
        if (::sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_DFL) installRecorder(sig);
    }
    for (int sig : CrashSignals) installOwn(sig, restoreAfterCrash, SA_ONSTACK);
    record.installed = true;
    return record.wakeRead;
}

void installWriteErrorSignals() {
    for (int sig : WriteErrorSignals) {
        struct sigaction sa {};
        sa.sa_sigaction = endUnlessRaisedByOwnWrite;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        install(sig, sa, nullptr);
    }
}

void removeTerminalSignals() {
    if (!record.installed) return;
    for (int sig = 1; sig < signalSlots; ++sig)
        if (record.ours[static_cast<std::size_t>(sig)])
            ::sigaction(sig, &record.previous[static_cast<std::size_t>(sig)], nullptr);
    record.ours = {};
    for (int sig : WriteErrorSignals) ::signal(sig, SIG_IGN);
    int writeEnd = record.wakeWrite.exchange(-1);
    ::close(writeEnd);
    ::close(record.wakeRead);
    record.wakeRead = -1;
    record.installed = false;
}

void markTerminalWrite(bool writing) { record.writing = writing; }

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

/*
 * Runs a child process on a pseudo-terminal and feeds what it writes to a libvterm screen, which
 * the text, colour and cursor queries read. Output is taken in only by pump(), which the waits, a
 * blocked send, resize and hangUp call, so a query shows the screen as of the last pump. Both ways
 * of starting prepare the environment and then go through launch(), which creates the emulator
 * before it forks; the screen queries need that emulator. The exit status is collected once by
 * reap() and kept, and from then on the pid is no longer signalled.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ANSI palette order (1 red, 4 blue) to PC order (1 blue, 4 red).
constexpr std::array<int, 8> pcColourOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The lead byte tells the length and each following byte carries six bits. For U+0440, 0x440 >> 6
// is 0x11 and the low six bits are 0, which gives D1 80.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The master is non-blocking, so a write may take part of the bytes or none. A full terminal is
// waited on for up to 100 ms at a time and tried again; other errors throw.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) throw std::runtime_error(std::string("pty write: ") + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The test's environment with the defaults and the overrides applied, as NAME=value texts.
std::vector<std::string> childEnvironment(const Environment& overrides) {
    // A map keeps one value per name, so the settings below replace inherited ones and do not add
    // a second entry.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        auto eq = entry.find('=');
        // The split is at the first '=', so A=b=c gives the name A and the value b=c. An entry
        // without '=' is dropped.
        if (eq == std::string_view::npos) continue;
        vars[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
    }
    // Curses programs prefer these two to the terminal's real size, which would defeat the size
    // given at the start and later resizes.
    vars.erase("LINES");
    vars.erase("COLUMNS");
    // The terminal is the test's own, whatever multiplexer runs the tests.
    vars.erase("STY");
    vars.erase("TMUX");
    // Set before the overrides are applied, so a test can still replace or remove them.
    vars["TERM"] = "xterm-256color";
    vars["LC_ALL"] = "C.UTF-8";
    for (const auto& [name, value] : overrides) {
        if (value.empty())
            vars.erase(name);
        else
            vars[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// Runs in the child, whose stderr is the pseudo-terminal, so the message appears on the emulated
// screen and in received(). The code 127 is what shells use for a command that could not be found.
int exitCodeOfFailure(std::string_view what) {
    std::string message = std::string(what) + ": " + std::strerror(errno) + "\r\n";
    (void)!::write(STDERR_FILENO, message.data(), message.size());
    return 127;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.signal != 0) return out << "killed by signal " << status.signal;
    return out << "exit code " << status.code;
}

// Reverse swaps the colours before the range check, so a bright foreground that becomes the
// background gives nothing. Bold blue on red is foreground 4 and background 1: 1 + 8 = 9 and 4 <<
// 4 = 0x40, together 0x49. With reverse the same cell gives 0x1C.
std::optional<std::uint8_t> CellAttributes::pcAttribute() const {
    int fg = reverse ? background : foreground;
    int bg = reverse ? foreground : background;
    if (fg < 0 || fg > 15 || bg < 0 || bg > 7) return std::nullopt;
    // Bright and bold together add 8 once: a bold 12 is 1 + 8 = 9.
    int pcFg = pcColourOfAnsi[static_cast<std::size_t>(fg & 7)] + ((fg >= 8 || bold) ? 8 : 0);
    int pcBg = pcColourOfAnsi[static_cast<std::size_t>(bg)];
    return static_cast<std::uint8_t>((blink ? 0x80 : 0) | (pcBg << 4) | pcFg);
}

// libvterm gets this object's address as the user pointer of its callbacks, so it must stay in
// place while the emulator lives; PtySession holds it on the heap.
struct PtySession::Impl {
    pid_t pid = -1;
    // Is -1 before the start and after a hang-up; the methods that use the terminal check for
    // that.
    int master = -1;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    bool cursorVisible = true;
    bool alternateScreen = false;
    bool endOfOutput = false;  // the terminal's other side is closed
    bool reading = true;
    std::string received;
    // Empty until the child has been reaped. Kept because waitpid hands out a child's status once.
    std::optional<ExitStatus> status;

    // Called from within vterm_input_write, so both flags change while pump() feeds output.
    // Returning 1 tells libvterm the property was handled.
    static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) self->alternateScreen = value->boolean != 0;
        return 1;
    }
    static void onReply(const char* s, std::size_t len, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (self->master >= 0) writeAll(self->master, std::string_view(s, len));
    }

    void openEmulator(int rows, int columns) {
        // Static because libvterm keeps the pointer and does not copy the table. The entries go by
        // position, and the fourth is the one for terminal properties.
        static const VTermScreenCallbacks callbacks = {
            nullptr, nullptr, nullptr, &Impl::onTermProp, nullptr, nullptr, nullptr, nullptr,
        };
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, &Impl::onReply, this);
        screen = vterm_obtain_screen(vt);
        // Without this libvterm holds no second buffer, and a program's switch to the alternate
        // screen would not be followed.
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_reset(screen, 1);
    }

    // Waits up to timeoutMs for output and feeds all that is there to the
    // emulator; returns the number of bytes read.
    std::size_t pump(int timeoutMs) {
        if (endOfOutput || master < 0 || !reading) {
            // Sleeping for the time-out keeps the callers' loops from spinning when there is
            // nothing to read.
            if (timeoutMs > 0) std::this_thread::sleep_for(milliseconds(timeoutMs));
            return 0;
        }
        pollfd p{master, POLLIN, 0};
        int ready = ::poll(&p, 1, timeoutMs);
        // A poll cut short by a signal counts as no output; the callers' loops come round again.
        if (ready <= 0) return 0;
        std::size_t total = 0;
        std::array<char, 65536> buffer;
        // Reads until the non-blocking master has no more, so one call takes in all that is
        // waiting.
        for (;;) {
            ssize_t n = ::read(master, buffer.data(), buffer.size());
            if (n > 0) {
                vterm_input_write(vt, buffer.data(), static_cast<std::size_t>(n));
                received.append(buffer.data(), static_cast<std::size_t>(n));
                total += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // Linux reports EIO on the master once the last descriptor of the program's side is
            // closed.
            if (n == 0 || errno == EIO) endOfOutput = true;
            break;  // EAGAIN: all read
        }
        return total;
    }

    // With WNOHANG this only looks, with 0 it blocks until the child ends. True means that status
    // is filled, also when an earlier call did it.
    bool reap(int options) {
        if (status) return true;
        if (pid < 0) return false;
        int raw = 0;
        pid_t r = ::waitpid(pid, &raw, options);
        if (r != pid) return false;
        status = WIFSIGNALED(raw) ? ExitStatus::killedBy(WTERMSIG(raw)) : ExitStatus::exited(WEXITSTATUS(raw));
        return true;
    }

    void launch(const std::function<int()>& child, int rows, int columns) {
        if (pid >= 0) throw std::logic_error("PtySession started twice");
        openEmulator(rows, columns);
        winsize size{};
        // The size goes to forkpty, so the program finds it in place from its first instruction.
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        pid = ::forkpty(&master, nullptr, nullptr, &size);
        if (pid < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
        if (pid == 0) {
            // Stays the exit code when the body throws. The exception is caught here, or it would
            // unwind into the child's copy of the test.
            int code = 70;
            try {
                code = child();
            } catch (...) {
            }
            // _exit does not flush stdio, so text the body left in buffers would be lost without
            // this.
            std::fflush(nullptr);
            ::_exit(code);
        }
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
    }
};

PtySession::PtySession() : impl_(std::make_unique<Impl>()) {}

PtySession::~PtySession() {
    if (impl_->pid > 0 && !impl_->status) {
        ::kill(impl_->pid, SIGKILL);
        // Waits for the killed child so that no zombie is left behind.
        impl_->reap(0);
    }
    if (impl_->master >= 0) ::close(impl_->master);
    if (impl_->vt) vterm_free(impl_->vt);
}

void PtySession::start(const std::vector<std::string>& argv, const std::string& workingDirectory,
                       const Environment& overrides, int rows, int columns) {
    if (argv.empty()) throw std::invalid_argument("PtySession::start without a program");
    // Everything the child needs is built before the fork.
    std::vector<std::string> env = childEnvironment(overrides);
    // The pointers lead into the strings of env, which must not change or go away before the exec.
    // The null ends the list, as exec requires.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    impl_->launch(
        [&]() {
            // execvpe returns only on failure, so both failures end in a message and code 127,
            // which the test sees through waitExit(). The program is looked up in the test's own
            // PATH, not in an overridden one.
            if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
                return exitCodeOfFailure("chdir " + workingDirectory);
            ::execvpe(argp[0], argp.data(), envp.data());
            return exitCodeOfFailure(std::string("exec ") + argp[0]);
        },
        rows, columns);
}

void PtySession::startFunction(const std::function<int()>& body, const Environment& overrides, int rows, int columns) {
    std::vector<std::string> env = childEnvironment(overrides);
    impl_->launch(
        [&]() {
            ::clearenv();
            // putenv keeps the pointer and makes no copy; env outlives the body because the child
            // leaves by _exit while this frame still stands.
            for (auto& e : env) ::putenv(e.data());
            return body();
        },
        rows, columns);
}

void PtySession::send(std::string_view bytes) {
    if (impl_->master < 0) throw std::logic_error("PtySession::send before start or after a hang-up");
    while (!bytes.empty()) {
        ssize_t n = ::write(impl_->master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            // The program may wait for its output to be read before it reads more.
            impl_->pump(0);
            // With that side closed, nothing would take the remaining bytes and the loop could not
            // end.
            if (impl_->endOfOutput) throw std::runtime_error("pty write: the program's side is closed");
            pollfd p{impl_->master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        } else if (n < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("pty write: ") + std::strerror(errno));
        }
    }
}

bool PtySession::waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Pumping and testing come before the deadline check, so the condition is tested at least
        // once, even with a zero time-out.
        impl_->pump(0);
        if (predicate()) return true;
        if (Clock::now() >= deadline) return false;
        impl_->pump(10);
    }
}

bool PtySession::waitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitFor([&] { return contains(utf8); }, timeout);
}

void PtySession::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    auto lastOutput = Clock::now();
    // Each arrival of output restarts the quiet period. The call returns in the same way whether
    // the output stopped or the time ran out.
    while (Clock::now() < deadline && Clock::now() - lastOutput < quiet) {
        if (impl_->pump(10) > 0) lastOutput = Clock::now();
    }
}

// A wide character fills two columns but appears once, and letters may take several bytes, so a
// position in the result is not a column.
std::string PtySession::rowText(int row) const {
    std::string out;
    int cols = columns();
    for (int col = 0; col < cols; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col}, &cell);
        if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // right half of a wide character
        if (cell.chars[0] == 0) {
            out += ' ';
            continue;
        }
        // The first entry is the base character and the rest are combining marks, up to a zero or
        // the cell's limit.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) appendUtf8(out, cell.chars[i]);
    }
    return out;
}

std::string PtySession::screenText() const {
    std::string out;
    for (int row = 1; row <= rows(); ++row) out += rowText(row) + "\n";
    return out;
}

// Rows are searched one by one, so a text that wraps onto the next row is not found.
bool PtySession::contains(std::string_view utf8) const {
    for (int row = 1; row <= rows(); ++row)
        if (rowText(row).find(utf8) != std::string::npos) return true;
    return false;
}

CellAttributes PtySession::cellAttributes(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, column - 1}, &cell);
    auto index = [&](const VTermColor& c, bool isDefault) {
        // Checked first because a default colour also carries a colour value, which might match a
        // palette entry.
        if (isDefault) return -1;
        if (VTERM_COLOR_IS_INDEXED(&c)) return static_cast<int>(c.indexed.idx);
        // An RGB colour counts when it is one of the palette's.
        VTermState* state = vterm_obtain_state(impl_->vt);
        // The lowest matching index wins. A colour outside the palette gives -1, the same as the
        // default.
        for (int i = 0; i < 256; ++i) {
            VTermColor p;
            vterm_state_get_palette_color(state, i, &p);
            vterm_state_convert_color_to_rgb(state, &p);
            if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) return i;
        }
        return -1;
    };
    CellAttributes a;
    a.foreground = index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    a.background = index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    a.bold = cell.attrs.bold != 0;
    a.blink = cell.attrs.blink != 0;
    a.reverse = cell.attrs.reverse != 0;
    return a;
}

int PtySession::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
    // libvterm counts from 0, the tests from 1.
    return pos.col + 1;
}

int PtySession::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
    return pos.row + 1;
}

bool PtySession::cursorVisible() const { return impl_->cursorVisible; }
bool PtySession::alternateScreen() const { return impl_->alternateScreen; }

int PtySession::rows() const {
    int r = 0, c = 0;
    vterm_get_size(impl_->vt, &r, &c);
    return r;
}

int PtySession::columns() const {
    int r = 0, c = 0;
    vterm_get_size(impl_->vt, &r, &c);
    return c;
}

// On Linux the master reports the same settings that the program changes on its own side.
termios PtySession::terminalSettings() const {
    termios t{};
    if (impl_->master < 0 || ::tcgetattr(impl_->master, &t) != 0)
        throw std::runtime_error(std::string("tcgetattr: ") + std::strerror(errno));
    return t;
}

void PtySession::resize(int rows, int columns) {
    if (impl_->master < 0) throw std::logic_error("PtySession::resize before start or after a hang-up");
    // Output already waiting was drawn for the old size, so it is fed in before the emulator
    // changes.
    impl_->pump(0);
    vterm_set_size(impl_->vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::ioctl(impl_->master, TIOCSWINSZ, &size) != 0)
        throw std::runtime_error(std::string("TIOCSWINSZ: ") + std::strerror(errno));
}

std::optional<ExitStatus> PtySession::waitExit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!impl_->reap(WNOHANG)) {
        if (Clock::now() >= deadline) return std::nullopt;
        // Reading while waiting lets a program blocked on a full terminal finish its writes and
        // exit.
        impl_->pump(10);
    }
    // What the program wrote before it ended may still be on its way through the
    // terminal; the end of output comes after it (unless a child of the program
    // keeps the terminal open).
    auto drainDeadline = Clock::now() + milliseconds(2000);
    while (impl_->reading && !impl_->endOfOutput && Clock::now() < drainDeadline) impl_->pump(10);
    return impl_->status;
}

void PtySession::kill(int signal) {
    // After reaping, the system may give the pid to another process, so no signal is sent then.
    if (impl_->pid > 0 && !impl_->status) ::kill(impl_->pid, signal);
}

void PtySession::setReading(bool on) { impl_->reading = on; }

pid_t PtySession::pid() const { return impl_->pid; }
const std::string& PtySession::received() const { return impl_->received; }
std::size_t PtySession::bytesReceived() const { return impl_->received.size(); }

void PtySession::hangUp() {
    if (impl_->master < 0) return;
    // Takes in the last output while the master is still open. The emulator stays, so the screen
    // can be queried afterwards, while send() and resize() throw.
    impl_->pump(0);
    ::close(impl_->master);
    impl_->master = -1;
    impl_->endOfOutput = true;
}

// The terminal session. Curses owns the screen output: every frame touches only
// the cells that differ from the frame before, and one doupdate sends them. The
// mode strings of terminal_modes are written directly, always right after curses
// has flushed its own output, so the two never interleave.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp866.h"
#include "platform/key_decoder.h"
#include "platform/key_sequences.h"
#include "platform/linux_console.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_view.h"
#include "platform/terminfo_entry.h"
#include "text/cp866_literal.h"

// Functions only: the curses macros (timeout, clear, erase, move ...) would clash.
#define NCURSES_NOMACROS
#include <curses.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long giving the terminal back waits for a terminal that does not read.
constexpr auto restoreWait = std::chrono::seconds(1);
constexpr std::uint8_t noteAttribute = 0x4F;  // white on red
constexpr const char* fallbackTerminal = "xterm-256color";

// Terminfo key strings, each with the bytes xterm sends for the same key. The
// decoder's tables hold what the common terminals were measured to send, and
// their reading stands; a terminfo string they read as no key at all is added to
// the decoder as the key xterm's bytes give (the Linux console's Shift+Tab
// ESC Tab, older consoles' own sequences).
struct TerminfoKey {
    const char* cap;
    std::string_view xtermBytes;
};

constexpr TerminfoKey TerminfoKeys[] = {
    {"kcuu1", "\x1b[A"},    {"kcud1", "\x1b[B"},    {"kcub1", "\x1b[D"},    {"kcuf1", "\x1b[C"},
    {"kri", "\x1b[1;2A"},   {"kind", "\x1b[1;2B"},  {"kLFT5", "\x1b[1;5D"}, {"kRIT5", "\x1b[1;5C"},
    {"kPRV5", "\x1b[5;5~"}, {"kIC5", "\x1b[2;5~"},  {"kDC5", "\x1b[3;5~"},  {"khome", "\x1b[H"},
    {"kend", "\x1b[F"},     {"kich1", "\x1b[2~"},   {"kdch1", "\x1b[3~"},   {"kpp", "\x1b[5~"},
    {"knp", "\x1b[6~"},     {"kcbt", "\x1b[Z"},     {"kf1", "\x1bOP"},      {"kf2", "\x1bOQ"},
    {"kf3", "\x1bOR"},      {"kf4", "\x1bOS"},      {"kf5", "\x1b[15~"},    {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},    {"kf8", "\x1b[19~"},    {"kf9", "\x1b[20~"},    {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"},   {"kf12", "\x1b[24~"},   {"kf19", "\x1b[18;2~"}, {"kf31", "\x1b[18;5~"},
    {"kf50", "\x1b[1;3Q"},  {"kf55", "\x1b[18;3~"}, {"kent", "\x1bOM"},     {"kpSUB", "\x1bOm"},
    {"kpMUL", "\x1bOj"},
};

// Every write to the terminal, ours and curses's, is marked, so a signal that
// comes while the terminal does not take output is still acted on.
struct TerminalWrite {
    TerminalWrite() { markTerminalWrite(true); }
    ~TerminalWrite() { markTerminalWrite(false); }
    TerminalWrite(const TerminalWrite&) = delete;
    TerminalWrite& operator=(const TerminalWrite&) = delete;
};

void writeAll(std::string_view bytes) {
    TerminalWrite writing;
    while (!bytes.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal gone away: nothing more to tell it
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Writes what the terminal takes by the deadline; false when it did not take it
// all (it does not read, or it is gone).
bool writeBefore(std::string_view bytes, SteadyClock::time_point deadline) {
    TerminalWrite writing;
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (n == 0 || errno != EAGAIN || left <= 0) break;
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&out, 1, static_cast<int>(left));
    }
    ::fcntl(STDOUT_FILENO, F_SETFL, flags);
    return bytes.empty();
}

void sendCursesOutput() {
    TerminalWrite writing;
    ::doupdate();
}

std::string terminfoString(const char* cap) {
    const char* s = ::tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

TerminfoStrings readTerminfoStrings() {
    TerminfoStrings t;
    t.keypadOn = terminfoString("smkx");
    t.keypadOff = terminfoString("rmkx");
    t.cursorNormal = terminfoString("cnorm");
    t.exitAlternate = terminfoString("rmcup");
    t.attributesOff = terminfoString("sgr0");
    t.mouseKey = terminfoString("kmous");
    return t;
}

std::vector<Decoded> decodedAlone(std::string_view bytes, bool linuxConsole) {
    KeyDecoder d(linuxConsole);
    std::vector<Decoded> out;
    d.feed(bytes, out);
    d.timeout(out);
    return out;
}

void addTerminfoKeys(KeyDecoder& decoder, const TerminalProfile& profile) {
    for (const TerminfoKey& k : TerminfoKeys) {
        std::string bytes = terminfoString(k.cap);
        if (bytes.empty() || !decodedAlone(bytes, profile.linuxConsole).empty()) continue;
        std::vector<Decoded> want = decodedAlone(k.xtermBytes, false);
        if (want.size() == 1) decoder.addSequence(bytes, want[0].event.key, want[0].event.shift);
    }
}

TerminalPlace terminalPlace() {
    TerminalPlace place;
    place.gnuScreen = std::getenv("STY") != nullptr && std::getenv("TMUX") == nullptr;
    place.virtualConsole = onLinuxVirtualConsole();
    return place;
}

bool showable(wchar_t glyph) {
    if (glyph < 0x80) return true;
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(buffer, glyph, &state) != static_cast<std::size_t>(-1) && ::wcwidth(glyph) == 1;
}

std::array<wchar_t, 256> glyphTable() {
    std::array<wchar_t, 256> glyphs{};
    for (int b = 0; b < 256; ++b) {
        auto g = static_cast<wchar_t>(cp866ToUnicode(static_cast<std::uint8_t>(b)));
        glyphs[static_cast<std::size_t>(b)] = showable(g) ? g : static_cast<wchar_t>(plainStandIn(g));
    }
    return glyphs;
}

std::wstring smallTerminalNote() {
    std::wstring russian = L"Окно слишком мало: нужно не меньше 80×24";
    return std::all_of(russian.begin(), russian.end(), showable) ? russian : L"Too small: need 80x24";
}

}  // namespace

struct TerminalConsole::Impl {
    SCREEN* curses = nullptr;
    termios found{};  // the terminal's settings before the session
    TerminalProfile profile;
    KeyDecoder decoder;
    bool shiftStateReadable = false;  // a Linux virtual console, which tells its modifiers
    std::vector<KeyWords> unmodifiedKeys;
    int wakeFd = -1;
    std::deque<Decoded> queue;
    PendingSignals pending;
    SteadyClock::time_point lastByte{};

    int colours = 0;
    ColourPairs pairs;
    std::array<wchar_t, 256> glyphs{};
    std::wstring note;

    TextScreen last;
    bool haveLast = false;
    bool repaintAll = true;
    int terminalRows = 0;
    int terminalColumns = 0;
    bool cursorShown = false;

    bool mouse = false;     // reporting wanted
    bool active = false;    // the session's modes are set (not while stopped, not after restore)
    bool finished = false;  // restored

    void start();
    void enter();
    void leave();
    void restore();
    void suspend();
    void takeSize();
    void repaint();
    void collectSignals();
    void draw(const TextScreen& screen);
    void putGlyph(int row, int column, wchar_t glyph, std::uint8_t attr);
    bool wanted(const InputEvent& event) const;
    void addLinuxModifiers(InputEvent& event) const;
    void queueDecoded(std::vector<Decoded>& decoded);
    void readInput();
    bool inputWaiting();
};

void TerminalConsole::Impl::start() {
    std::fflush(stdout);
    const char* termVariable = std::getenv("TERM");
    const std::string term = termVariable ? termVariable : "";
    // "терминал "TERM" ...", code page 866 but for the name.
    auto aboutTerminal = [&](std::string_view what) {
        return std::string("терминал \""_cp866) + term + "\" " + std::string(what);
    };
    const char* type = nullptr;  // TERM's own
    if (!terminfoKnows(term)) {
        // No terminfo entry: a terminal newer than the host's terminfo. Terminals
        // today send and understand what xterm does; this one is taken as xterm.
        if (!terminfoKnows(fallbackTerminal))
            throw std::runtime_error(aboutTerminal("не описан в terminfo, и xterm-256color тоже"_cp866));
        const std::string notice =
            "partbase: " + cp866ToLocale(aboutTerminal("не описан в terminfo, работаю как с xterm-256color"_cp866)) +
            "\n";
        (void)!::write(STDERR_FILENO, notice.data(), notice.size());
        type = fallbackTerminal;
    }
    curses = ::newterm(type, stdout, stdin);
    if (curses == nullptr) throw std::runtime_error(aboutTerminal("не удалось открыть"_cp866));
    ::set_term(curses);
    if (terminfoString("cup").empty()) {
        // A terminal that cannot place the cursor cannot show a table.
        ::endwin();
        ::delscreen(curses);
        curses = nullptr;
        throw std::runtime_error(aboutTerminal("не умеет ставить курсор в нужное место экрана"_cp866));
    }
    profile = terminalProfile(::termname(), readTerminfoStrings(), terminalPlace());
    armEmergencyRestore(emergencyReset(profile), found);
    active = true;

    // Raw: Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as bytes. No typeahead check:
    // a frame is always drawn whole, however fast keys come.
    ::raw();
    ::noecho();
    ::nonl();
    ::typeahead(-1);
    ::leaveok(stdscr, TRUE);
    ::curs_set(0);
    if (::has_colors() && ::start_color() == OK) {
        colours = COLORS;
        pairs.limit = std::min(COLOR_PAIRS, 32767);
    }
    glyphs = glyphTable();
    note = smallTerminalNote();

    decoder = KeyDecoder(profile.linuxConsole, profile.escapes, profile.keypadDigits, linuxNumLockOn);
    addTerminfoKeys(decoder, profile);
    if (profile.linuxConsole && linuxHeldModifiers()) {
        shiftStateReadable = true;
        unmodifiedKeys = linuxUnmodifiedKeys();
    }

    terminalRows = LINES;
    terminalColumns = COLS;
    // Curses's own start (the alternate screen) goes out before the modes.
    ::werase(stdscr);
    ::wnoutrefresh(stdscr);
    sendCursesOutput();
    writeAll(enterModes(profile));
}

// A terminal that takes none of the modes' undoing within the wait does not read:
// curses's own ending would wait for it for ever, so only the settings go back.
void TerminalConsole::Impl::leave() {
    std::string s;
    if (mouse) s += mouseReporting(false);
    s += leaveModes(profile);
    if (writeBefore(s, SteadyClock::now() + restoreWait)) {
        TerminalWrite writing;
        ::endwin();
    } else {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &found);
    }
    disarmEmergencyRestore();
    active = false;
}

void TerminalConsole::Impl::enter() {
    active = true;
    // The first update after endwin puts curses back (program mode, alternate
    // screen); the modes follow it. The size may have changed meanwhile.
    takeSize();
    repaint();
    std::string s = enterModes(profile);
    if (mouse) s += mouseReporting(true);
    writeAll(s);
    armEmergencyRestore(emergencyReset(profile), found);
}

void TerminalConsole::Impl::restore() {
    if (finished) return;
    finished = true;
    if (active) leave();
    removeTerminalSignals();
    wakeFd = -1;
}

void TerminalConsole::Impl::suspend() {
    leave();
    stopProcess();
    enter();
    collectSignals();
    pending.resumed = false;  // the SIGCONT of this resume: repainted already
    if (mouse) {
        // A release while stopped was never reported: what was held counts as let go.
        decoder.releaseMouseButtons();
        Decoded release;
        release.event.kind = InputKind::mouse;
        queue.push_front(release);
    }
}

// Takes the terminal's size as it is now; the next frame goes out whole.
void TerminalConsole::Impl::takeSize() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        ::resizeterm(size.ws_row, size.ws_col);
    terminalRows = LINES;
    terminalColumns = COLS;
    ::werase(stdscr);
    ::clearok(curscr, TRUE);
    repaintAll = true;
}

void TerminalConsole::Impl::repaint() {
    if (haveLast) {
        draw(last);
    } else {
        ::wnoutrefresh(stdscr);
        sendCursesOutput();
    }
}

void TerminalConsole::Impl::collectSignals() {
    PendingSignals p = takePendingSignals();
    pending.resize = pending.resize || p.resize;
    pending.interrupt = pending.interrupt || p.interrupt;
    pending.stop = pending.stop || p.stop;
    pending.resumed = pending.resumed || p.resumed;
    if (p.terminate != 0) pending.terminate = p.terminate;
}

void TerminalConsole::Impl::putGlyph(int row, int column, wchar_t glyph, std::uint8_t attr) {
    CellStyle style = cellStyle(attr, colours);
    attr_t video = A_NORMAL;
    if (style.bold) video |= A_BOLD;
    if (style.blink) video |= A_BLINK;
    if (style.reverse) video |= A_REVERSE;
    short pair = 0;
    if (colours > 0) {
        PairChoice choice = pairFor(pairs, style);
        if (choice.fresh) ::init_pair(choice.pair, style.foreground, style.background);
        pair = choice.pair;
    }
    wchar_t text[2] = {glyph, L'\0'};
    cchar_t c;
    ::setcchar(&c, text, video, pair, nullptr);
    ::mvwadd_wch(stdscr, row, column, &c);
}

void TerminalConsole::Impl::draw(const TextScreen& screen) {
    ViewLayout layout = viewLayout(terminalRows, terminalColumns);
    bool all = repaintAll || !haveLast;
    for (int row = 1; row <= layout.rows; ++row) {
        for (int column = 1; column <= layout.columns; ++column) {
            const Cell& cell = screen.cell(column, row);
            if (all || cell != last.cell(column, row)) putGlyph(row - 1, column - 1, glyphs[cell.ch], cell.attr);
        }
    }
    if (all && layout.noteRow > 0) {
        int n = std::min(static_cast<int>(note.size()), terminalColumns);
        for (int i = 0; i < n; ++i) putGlyph(layout.noteRow - 1, i, note[static_cast<std::size_t>(i)], noteAttribute);
    }
    last = screen;
    haveLast = true;
    repaintAll = false;

    // The terminal cursor: hidden before the frame goes out, shown after it.
    TerminalWrite writing;
    bool show = screen.cursorShown && screen.cursorRow() <= layout.rows && screen.cursorColumn() <= layout.columns;
    ::leaveok(stdscr, show ? FALSE : TRUE);
    if (show) ::wmove(stdscr, screen.cursorRow() - 1, screen.cursorColumn() - 1);
    if (!show && cursorShown) {
        ::curs_set(0);
        cursorShown = false;
    }
    ::wnoutrefresh(stdscr);
    ::doupdate();
    if (show && !cursorShown) {
        ::curs_set(1);
        cursorShown = true;
    }
}

void TerminalConsole::Impl::addLinuxModifiers(InputEvent& event) const {
    if (!shiftStateReadable || event.kind != InputKind::key || event.shift) return;
    if (std::optional<unsigned> held = linuxHeldModifiers()) addHeldModifiers(event, unmodifiedKeys, *held);
}

// Mouse reports count only while reporting is on, and only on the cells shown;
// off them only the release of every button counts, so a drag that ends there
// does not leave the button held.
bool TerminalConsole::Impl::wanted(const InputEvent& event) const {
    if (event.kind != InputKind::mouse) return true;
    if (!mouse) return false;
    ViewLayout layout = viewLayout(terminalRows, terminalColumns);
    bool shown = event.mouse.column >= 0 && event.mouse.column < layout.columns && event.mouse.row >= 0 &&
                 event.mouse.row < layout.rows;
    return shown || (event.mouse.buttons == 0 && event.mouse.wheel == 0);
}

// The decoder has made a keypad digit the key the terminal means, so the Linux
// console's modifiers apply to that key: Ctrl+keypad 4 with Num Lock off is Ctrl+Left.
void TerminalConsole::Impl::queueDecoded(std::vector<Decoded>& decoded) {
    for (Decoded& d : decoded) {
        if (d.kind == DecodedKind::event) addLinuxModifiers(d.event);
        queue.push_back(std::move(d));
    }
}

bool TerminalConsole::Impl::inputWaiting() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0 && in.revents != 0;
}

void TerminalConsole::Impl::readInput() {
    std::array<char, 4096> buffer;
    ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // End of input or EIO: the terminal hung up.
        if (pending.terminate == 0) pending.terminate = SIGHUP;
        return;
    }
    std::vector<Decoded> decoded;
    decoder.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), decoded);
    lastByte = SteadyClock::now();
    queueDecoded(decoded);
}

bool TerminalConsole::available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

TerminalConsole::TerminalConsole() : impl_(std::make_unique<Impl>()) {
    if (!available()) throw std::runtime_error(std::string("стандартные ввод и вывод должны быть терминалом"_cp866));
    Impl& s = *impl_;
    if (::tcgetattr(STDIN_FILENO, &s.found) != 0)
        throw std::runtime_error(std::string("не читаются настройки терминала"_cp866));
    s.wakeFd = installTerminalSignals();
    try {
        s.start();
    } catch (...) {
        s.restore();
        if (s.curses) ::delscreen(s.curses);
        throw;
    }
}

TerminalConsole::~TerminalConsole() {
    impl_->restore();
    if (impl_->curses) ::delscreen(impl_->curses);
}

void TerminalConsole::restore() { impl_->restore(); }

void TerminalConsole::present(const TextScreen& screen) {
    Impl& s = *impl_;
    if (s.finished) return;
    s.collectSignals();
    // Ending: the next wait gives up, and a terminal that does not read must not
    // hold the program in a frame first.
    if (s.pending.terminate != 0 || s.pending.interrupt) return;
    if (s.pending.resize) {
        s.pending.resize = false;
        s.takeSize();
    }
    s.draw(screen);
}

std::optional<InputEvent> TerminalConsole::nextEvent(int timeoutMs) {
    Impl& s = *impl_;
    if (s.finished) return std::nullopt;
    std::optional<SteadyClock::time_point> deadline;
    if (timeoutMs >= 0) deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    auto millisecondsUntil = [](SteadyClock::time_point t, SteadyClock::time_point now) {
        // Rounded up, so the wait never ends just before its time and spins.
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(t - now).count());
    };
    for (;;) {
        s.collectSignals();
        if (s.pending.terminate != 0) {
            int sig = std::exchange(s.pending.terminate, 0);
            throw ProgramTerminated{sig};
        }
        if (std::exchange(s.pending.interrupt, false)) throw ProgramBreak{};
        if (std::exchange(s.pending.stop, false)) {
            s.suspend();
            continue;
        }
        if (std::exchange(s.pending.resumed, false)) {
            // Continued after a stop that was not ours: the shell may have changed
            // the settings and written over the screen.
            ::reset_prog_mode();
            s.pending.resize = true;
        }
        if (std::exchange(s.pending.resize, false)) {
            s.takeSize();
            s.repaint();
        }
        while (!s.queue.empty()) {
            Decoded d = std::move(s.queue.front());
            s.queue.pop_front();
            if (d.kind == DecodedKind::interrupt) throw ProgramBreak{};
            if (d.kind == DecodedKind::suspend) {
                s.suspend();
                continue;
            }
            if (s.wanted(d.event)) return std::move(d.event);
        }

        auto now = SteadyClock::now();
        int wait = -1;
        if (deadline) {
            if (now >= *deadline) return std::nullopt;
            wait = millisecondsUntil(*deadline, now);
        }
        if (const auto quiet = s.decoder.quietToSettle()) {
            auto settle = s.lastByte + *quiet;
            // Bytes that came while the program was busy are read before any time
            // runs out: they may finish the sequence, and a busy moment is no pause.
            if (now >= settle && s.inputWaiting()) {
                s.readInput();
                continue;
            }
            if (now >= settle) {
                std::vector<Decoded> decoded;
                s.decoder.timeout(decoded, std::chrono::duration_cast<std::chrono::milliseconds>(now - s.lastByte));
                s.queueDecoded(decoded);
                continue;
            }
            int untilSettle = millisecondsUntil(settle, now);
            wait = wait < 0 ? untilSettle : std::min(wait, untilSettle);
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {s.wakeFd, POLLIN, 0}};
        int ready = ::poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("ошибка ожидания ввода"_cp866));
        if (ready > 0 && fds[0].revents != 0) s.readInput();
    }
}

bool TerminalConsole::mouseSupported() const { return impl_->profile.mouse; }

void TerminalConsole::setMouseReporting(bool on) {
    Impl& s = *impl_;
    if (s.finished || !s.profile.mouse || on == s.mouse) return;
    s.mouse = on;
    // No release is reported while reporting is off: what was held counts as let go.
    s.decoder.releaseMouseButtons();
    if (s.active) writeAll(mouseReporting(on));
}

// A bounded soak: tens of thousands of random keys, escape garbage, mouse reports
// and pastes from a fixed seed into the real program. It must still answer at the
// end, its memory must stay bounded, and leaving must give the terminal back.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/program_fixture.h"

namespace {

// Key forms as terminals send them. No lone ESC (the quit question), Ctrl+C or
// Ctrl+Z: those end or stop the program, which the test does itself at the end.
const std::vector<std::string> keyForms = {
    "\x1b[A",  "\x1b[B",  "\x1b[C",    "\x1b[D",     "\x1b[1;2A", "\x1b[1;2B",  "\x1b[1;5C",  "\x1b[1;5D",
    "\x1b[5~", "\x1b[6~", "\x1b[5;5~", "\x1b[H",     "\x1b[F",    "\x1b[2~",    "\x1b[2;5~",  "\x1b[3;5~",
    "\x1bOP",  "\x1bOQ",  "\x1bOR",    "\x1bOS",     "\x1b[18~",  "\x1b[18;2~", "\x1b[18;5~", "\x1b[1;3Q",
    "\x1b[Z",  "\t",      "\r",        "\x1bOM",     "\n",        " ",          "*",          "-",
    "?",       "\x7f",    "\x1b[3~",   "\x1b[97;5u", "\x1b[13u",  "\x1bOj",     "\x1bOm",     "\x1b[2;3~",
};

// Values from the fixed seed, the same on every run.
class Soak {
public:
    explicit Soak(unsigned seed) : random_(seed) {}
    int upTo(int limit) { return std::uniform_int_distribution<int>(0, limit)(random_); }

    std::string text(int maxLength) {
        // No 1: typed into the quit question it would end the program.
        static const std::vector<std::string> pieces = {"a", "Z", "5", "0", "7", ",", ".", "к", "Ж", "ё", "мкф", " "};
        std::string s;
        for (int n = upTo(maxLength); n > 0; --n) s += pieces[static_cast<std::size_t>(upTo(int(pieces.size()) - 1))];
        return s;
    }

    // ESC [ or ESC O with parameter and intermediate bytes, ended by a final byte
    // or by a plain character, or an old-style mouse report of any three bytes;
    // never a second ESC.
    std::string garbage() {
        if (upTo(4) == 0) {
            std::string s = "\x1b[M";
            for (int n = 0; n < 3; ++n) s += static_cast<char>(0x20 + upTo(0xDF));
            return s;
        }
        std::string s = upTo(3) == 0 ? "\x1bO" : "\x1b[";
        for (int n = upTo(12); n > 0; --n) s += static_cast<char>(0x20 + upTo(0x1F));
        s += static_cast<char>(upTo(3) == 0 ? 'a' + upTo(25) : 0x40 + upTo(0x3E));
        return s;
    }

    std::string mouse() {
        static const int buttons[] = {0, 1, 2, 32, 64, 65, 4, 16};
        const int b = buttons[upTo(7)];
        return "\x1b[<" + std::to_string(b) + ";" + std::to_string(1 + upTo(89)) + ";" + std::to_string(1 + upTo(29)) +
               (upTo(2) == 0 ? "m" : "M");
    }

    std::string paste() {
        std::string s = "\x1b[200~" + text(30);
        if (upTo(1) == 0) s += "\r\n" + text(20);
        return s + "\x1b[201~";
    }

    std::string next() {
        switch (upTo(9)) {
            case 0:
            case 1:
            case 2:
            case 3: return keyForms[static_cast<std::size_t>(upTo(int(keyForms.size()) - 1))];
            case 4:
            case 5: return text(4);
            case 6: return garbage();
            case 7:
            case 8: return mouse();
            default: return paste();
        }
    }

private:
    std::mt19937 random_;
};

// kB of a /proc/<pid>/status line ("VmRSS", "VmHWM"); -1 when not found.
long statusKilobytes(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

TEST_F(ProgramTest, ASoakOfRandomInputLeavesTheProgramAnsweringWithBoundedMemory) {
    // A small quarantine, so what the sanitizer holds back says little about the program.
    start({{"ASAN_OPTIONS", "quarantine_size_mb=16:detect_leaks=0"}});
    const long startRss = statusKilobytes(pty.pid(), "VmRSS");
    ASSERT_GT(startRss, 0);
    // Each batch goes out once the program has read the one before, so it lands
    // whole: a sequence cut by the escape time-out would be other keys (a lone ESC
    // would ask to quit).
    const fs::path terminal = fs::read_symlink("/proc/" + std::to_string(pty.pid()) + "/fd/0");
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0) << terminal;
    auto unread = [&] {
        int n = 0;
        return ioctl(slave, FIONREAD, &n) == 0 ? n : -1;
    };
    Soak soak(20261225);
    std::string batch;
    for (int i = 0; i < 30000; ++i) {
        batch += soak.next();
        if (batch.size() < 512 && i + 1 < 30000) continue;
        ASSERT_TRUE(pty.waitFor([&] { return unread() == 0; }, std::chrono::seconds(30)))
            << "the program stopped reading";
        pty.send(batch);
        batch.clear();
    }
    close(slave);
    pty.send("\x1b[<0;1;1m");  // every button let go
    pty.settle(std::chrono::milliseconds(500), std::chrono::seconds(60));
    const long rss = statusKilobytes(pty.pid(), "VmRSS");
    const long peak = statusKilobytes(pty.pid(), "VmHWM");
    RecordProperty("start_rss_kb", std::to_string(startRss));
    RecordProperty("rss_kb", std::to_string(rss));
    RecordProperty("peak_kb", std::to_string(peak));
    std::printf("soak: %zu bytes of output; VmRSS %ld kB at start, %ld kB at the end, VmHWM %ld kB\n%s\n",
                pty.bytesReceived(), startRss, rss, peak, pty.rowText(1).c_str());
    EXPECT_LT(peak - startRss, 64 * 1024) << "memory grew by more than 64 MB";

    // Back to the table from whatever prompt the soak left open: Esc until the quit
    // question, which 0 answers.
    ASSERT_TRUE(pty.waitFor(
        [&] {
            if (pty.contains("Хотите закончить работу ? (0/1)")) return true;
            pty.send("\x1b");
            pty.settle(std::chrono::milliseconds(100));
            return pty.contains("Хотите закончить работу ? (0/1)");
        },
        std::chrono::seconds(30)))
        << pty.screenText();
    pty.send("0\r\x1b[5;5~");  // no, then Ctrl+PgUp
    EXPECT_TRUE(statusShows("0 / ")) << pty.screenText();
    quit();
    EXPECT_FALSE(pty.alternateScreen());
    const termios t = pty.terminalSettings();
    EXPECT_TRUE((t.c_lflag & ICANON) && (t.c_lflag & ECHO)) << "line input given back";
}

}  // namespace

// The input decoder against the bytes real terminals send: each row of the tables
// is fed whole and again one byte at a time, and must give the same events both
// ways without any time-out. Timing, pastes over several reads and sequences
// from the terminal description have tests of their own.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Pads to at least four digits, so 0x1B gives "001B". describe relies on that width when it cuts a
// byte value down to its last two digits.
std::string hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

// One decoded item as a line of text, so a failing row shows what came out.
std::string describe(const Decoded& d) {
    // An interrupt or a suspend carries no input event, so both are answered before the event is
    // looked at.
    if (d.kind == DecodedKind::interrupt) return "interrupt";
    if (d.kind == DecodedKind::suspend) return "suspend";
    const InputEvent& e = d.event;
    // Key and mouse lines end with this suffix. A paste line leaves it out, so a shift flag on a
    // paste would not show up in a comparison.
    std::string shift = e.shift ? " shift" : "";
    switch (e.kind) {
        case InputKind::key: return "key " + hex4(e.key) + shift;
        case InputKind::mouse:
            return "mouse " + std::to_string(e.mouse.column) + "," + std::to_string(e.mouse.row) + " buttons " +
                   std::to_string(e.mouse.buttons) + " wheel " + std::to_string(e.mouse.wheel) + shift;
        case InputKind::paste: {
            std::string text = "paste ";
            // Printable ASCII stands as it is and other bytes become \xNN, so code page 866 text
            // stays readable in a failure message: the byte 0x8F becomes "008F" and then "\x8F".
            // The loop variable must be unsigned char, because a signed one would widen 0x8F to
            // FFFFFF8F and the cut would leave the wrong digits.
            for (unsigned char c : e.text)
                text += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : "\\x" + hex4(c).substr(2);
            return text;
        }
    }
    // Reached only if the kind is none of the three handled above. The odd text then fails the row
    // visibly instead of matching some expectation.
    return "?";
}

// Goes through the same hex4 as describe, so key(0x4800) is "key 4800", letter for letter what an
// unshifted key event yields.
std::string key(KeyCode k) { return "key " + hex4(k); }
// The " shift" ending is written out here and again in describe. The two have to change together,
// or every shifted row fails.
std::string shifted(KeyCode k) { return "key " + hex4(k) + " shift"; }
// Builds an event and lets describe word it, so expected and decoded mouse lines share one format.
// Column and row count from zero while the terminal's reports count from one: "\x1b[<0;10;5M" is
// mouse(9, 4, 1), which reads "mouse 9,4 buttons 1 wheel 0". Buttons are a bit set with 1 for
// left, 2 for right and 4 for middle, so left and middle held together are 5. The wheel is -1 for
// up and 1 for down.
std::string mouse(int column, int row, int buttons, int wheel = 0, bool shift = false) {
    Decoded d;
    d.event.kind = InputKind::mouse;
    d.event.mouse = {column, row, static_cast<std::uint16_t>(buttons), wheel};
    d.event.shift = shift;
    return describe(d);
}
// Takes code page 866 bytes although the rows feed UTF-8, because the decoder's paste text is
// already converted. Cyrillic is therefore given as escapes: the letter р is the byte 0xE0 here
// and the pair D1 80 in the input.
std::string paste(std::string cp866) {
    Decoded d;
    d.event.kind = InputKind::paste;
    d.event.text = std::move(cp866);
    return describe(d);
}
// Both must equal the words describe returns. They also have to stay above KeyCases: objects of
// one source file are initialized in the order of their definitions, and rows of that table copy
// these strings.
const std::string interrupt = "interrupt";
const std::string suspend = "suspend";

// One line per event in order of arrival. Comparing whole lists catches a surplus, missing or
// swapped event as well as a wrong one, and a failure prints both lists.
std::vector<std::string> describeAll(const std::vector<Decoded>& out) {
    std::vector<std::string> lines;
    for (const Decoded& d : out) lines.push_back(describe(d));
    return lines;
}

// One row of input and the events it must produce. The three fields with defaults go to the
// KeyDecoder constructor in this order, so a row that sets the last of them has to spell out the
// two before it.
struct Case {
    const char* name;
    // A std::string rather than a C string, because the input may hold a zero byte. The NUL row
    // builds its string from a count for the same reason: a literal would end at the zero.
    std::string bytes;
    std::vector<std::string> expected;
    // Selects how bytes that terminals use differently are read: "\x1bOS" is the keypad minus
    // (4A2D) with this set and F4 (3E00) without it.
    bool linuxConsole = false;
    // Decides what an ESC before another key means. For "\x1bx" the default reading takes Alt+x
    // and gives no event, while EscapeReading::alone gives Esc (011B) and then the letter (0078).
    EscapeReading escapes = EscapeReading::altPrefix;
    // Decides what the keypad's digit sequences stand for: "\x1bOx" is the digit 8 (0038) by
    // default and Up (4800) with KeypadDigits::navigation.
    KeypadDigits keypadDigits = KeypadDigits::digits;
};

// Runs a test under C.UTF-8, which the Cyrillic and box drawing input of the rows needs, and
// restores the former locale afterwards. The locale belongs to the whole process, so without the
// restore it would leak into tests that run later. The aliases below reuse this fixture under
// other suite names, which sorts the results by subject.
class Utf8Locale : public ::testing::Test {
protected:
    void SetUp() override {
        // A null name only queries the locale. The returned text belongs to the C library and a
        // later setlocale may overwrite it, hence the copy. It is taken before the assertion,
        // since TearDown runs even when SetUp fails and needs the old name.
        saved_ = std::setlocale(LC_ALL, nullptr);
        // A fatal failure here makes the framework skip the test body, so a machine without this
        // locale reports one clear cause instead of a long list of wrong characters.
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    // Feeds the row whole, then byte by byte; both must give its events and leave
    // nothing waiting.
    static void check(const Case& c) {
        // Adds the row's name to each failure below, since all rows share the same few expectation
        // lines.
        SCOPED_TRACE(c.name);
        KeyDecoder whole(c.linuxConsole, c.escapes, c.keypadDigits);
        std::vector<Decoded> out;
        whole.feed(c.bytes, out);
        EXPECT_EQ(describeAll(out), c.expected) << "fed whole";
        // Complete input must not leave the decoder waiting. If it did, the last key would reach
        // the user only after the time-out.
        EXPECT_FALSE(whole.pending());

        // A new decoder, because the first may still hold state from the row: after "SGR right
        // press" the right button counts as held, and a second press fed to the same decoder would
        // not start from the same point.
        KeyDecoder split(c.linuxConsole, c.escapes, c.keypadDigits);
        out.clear();
        // Passes a view of one byte with an explicit length, so a zero byte is fed like any other.
        // Feeding this way stops at each possible cut in a sequence or a character, and no
        // time-out is called in between, so the decoder has to keep the unfinished part itself.
        for (char b : c.bytes) split.feed(std::string_view(&b, 1), out);
        EXPECT_EQ(describeAll(out), c.expected) << "fed byte by byte";
        EXPECT_FALSE(split.pending());
    }

private:
    std::string saved_;
};

using KeyDecoderTable = Utf8Locale;

// clang-format off
const Case KeyCases[] = {
    // xterm, VTE, konsole, tmux and kitty in normal cursor mode.
    {"Up", "\x1b[A", {key(0x4800)}},
    {"Down", "\x1b[B", {key(0x5000)}},
    {"Right", "\x1b[C", {key(0x4D00)}},
    {"Left", "\x1b[D", {key(0x4B00)}},
    {"Shift+Up", "\x1b[1;2A", {shifted(0x4800)}},
    {"Shift+Down", "\x1b[1;2B", {shifted(0x5000)}},
    {"Ctrl+Left", "\x1b[1;5D", {key(0x7300)}},
    {"Ctrl+Right", "\x1b[1;5C", {key(0x7400)}},
    {"Ctrl+Up: a word no command uses", "\x1b[1;5A", {key(0x8D00)}},
    {"Alt+Up", "\x1b[1;3A", {key(0x9800)}},
    {"PgUp", "\x1b[5~", {key(0x4900)}},
    {"PgDn", "\x1b[6~", {key(0x5100)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {key(0x8400)}},
    {"Ctrl+PgDn", "\x1b[6;5~", {key(0x7600)}},
    {"Home", "\x1b[H", {key(0x4700)}},
    {"End", "\x1b[F", {key(0x4F00)}},
    {"Ctrl+Home gives Ctrl+PgUp", "\x1b[1;5H", {key(0x8400)}},
    {"Ctrl+End", "\x1b[1;5F", {key(0x7500)}},
    {"Ins", "\x1b[2~", {key(0x5200)}},
    {"Del", "\x1b[3~", {key(0x5300)}},
    {"Ctrl+Ins", "\x1b[2;5~", {key(0x9200)}},
    {"Alt+Ins gives Ctrl+Ins", "\x1b[2;3~", {key(0x9200)}},
    {"Ctrl+Del", "\x1b[3;5~", {key(0x9300)}},
    {"Shift+keypad Ins pastes", "\x1b[2;2~", {shifted(0x5230)}},
    {"Shift+Del", "\x1b[3;2~", {shifted(0x5300)}},
    {"Shift+Tab", "\x1b[Z", {shifted(0x0F00)}},
    {"F1", "\x1bOP", {key(0x3B00)}},
    {"F2", "\x1bOQ", {key(0x3C00)}},
    {"F3", "\x1bOR", {key(0x3D00)}},
    {"F4", "\x1bOS", {key(0x3E00)}},
    {"F5", "\x1b[15~", {key(0x3F00)}},
    {"F6", "\x1b[17~", {key(0x4000)}},
    {"F7", "\x1b[18~", {key(0x4100)}},
    {"F8 gives Alt+F7", "\x1b[19~", {key(0x6E00)}},
    {"F9", "\x1b[20~", {key(0x4300)}},
    {"F10", "\x1b[21~", {key(0x4400)}},
    {"F11", "\x1b[23~", {key(0x8500)}},
    {"F12", "\x1b[24~", {key(0x8600)}},
    {"Shift+F1", "\x1b[1;2P", {shifted(0x5400)}},
    {"Shift+F2 gives Alt+F2", "\x1b[1;2Q", {shifted(0x6900)}},
    {"Shift+F3", "\x1b[1;2R", {shifted(0x5600)}},
    {"Shift+F7", "\x1b[18;2~", {shifted(0x5A00)}},
    {"Shift+F8 gives Ctrl+F7", "\x1b[19;2~", {shifted(0x6400)}},
    {"Shift+F10", "\x1b[21;2~", {shifted(0x5D00)}},
    {"Ctrl+F1", "\x1b[1;5P", {key(0x5E00)}},
    {"Ctrl+F7", "\x1b[18;5~", {key(0x6400)}},
    {"Ctrl+F10", "\x1b[21;5~", {key(0x6700)}},
    {"Ctrl+Shift+F7: Ctrl wins", "\x1b[18;6~", {shifted(0x6400)}},
    {"Alt+F1", "\x1b[1;3P", {key(0x6800)}},
    {"Alt+F2", "\x1b[1;3Q", {key(0x6900)}},
    {"Alt+F7", "\x1b[18;3~", {key(0x6E00)}},
    {"Alt+F10", "\x1b[21;3~", {key(0x7100)}},
    {"Shift+F12", "\x1b[24;2~", {shifted(0x8800)}},

    // xterm, VTE and tmux in application cursor and keypad mode.
    {"app Up", "\x1bOA", {key(0x4800)}},
    {"app Down", "\x1bOB", {key(0x5000)}},
    {"app Right", "\x1bOC", {key(0x4D00)}},
    {"app Left", "\x1bOD", {key(0x4B00)}},
    {"app Home", "\x1bOH", {key(0x4700)}},
    {"app End", "\x1bOF", {key(0x4F00)}},
    {"keypad Enter", "\x1bOM", {key(0xE00D)}},
    {"keypad minus", "\x1bOm", {key(0x4A2D)}},
    {"keypad star", "\x1bOj", {key(0x372A)}},
    {"keypad plus types", "\x1bOk", {key(0x002B)}},
    // The keypad's digits and point: the digits, or where the terminal sends them
    // with Num Lock off only, the keys they are then.
    {"keypad 0: never the paste word", "\x1bOp", {key(0x0030)}},
    {"keypad 1", "\x1bOq", {key(0x0031)}},
    {"keypad 2", "\x1bOr", {key(0x0032)}},
    {"keypad 3", "\x1bOs", {key(0x0033)}},
    {"keypad 4", "\x1bOt", {key(0x0034)}},
    {"keypad 5", "\x1bOu", {key(0x0035)}},
    {"keypad 6", "\x1bOv", {key(0x0036)}},
    {"keypad 7", "\x1bOw", {key(0x0037)}},
    {"keypad 8", "\x1bOx", {key(0x0038)}},
    {"keypad 9", "\x1bOy", {key(0x0039)}},
    {"keypad point", "\x1bOn", {key(0x002E)}},
    {"keypad 0 with Num Lock off: Ins", "\x1bOp", {key(0x5200)}, false, EscapeReading::altPrefix,
     KeypadDigits::navigation},
    {"keypad 5 with Num Lock off: no key", "\x1bOu", {}, false, EscapeReading::altPrefix, KeypadDigits::navigation},
    {"keypad 8 with Num Lock off: Up", "\x1bOx", {key(0x4800)}, false, EscapeReading::altPrefix,
     KeypadDigits::navigation},
    {"keypad point with Num Lock off: Del", "\x1bOn", {key(0x5300)}, false, EscapeReading::altPrefix,
     KeypadDigits::navigation},
    {"Alt+keypad 8: nothing", "\x1b\x1bOx", {}},
    {"xterm keypad comma", "\x1bOl", {key(0x002C)}},

    // konsole puts the modifier straight after ESC O.
    {"konsole Alt+F2", "\x1bO3Q", {key(0x6900)}},
    {"konsole Shift+F2", "\x1bO2Q", {shifted(0x6900)}},
    {"konsole Ctrl+F3", "\x1bO5R", {key(0x6000)}},

    // rxvt-unicode.
    {"rxvt Shift+Up", "\x1b[a", {shifted(0x4800)}},
    {"rxvt Shift+Down", "\x1b[b", {shifted(0x5000)}},
    {"rxvt Shift+Right", "\x1b[c", {shifted(0x4D00)}},
    {"rxvt Shift+Left", "\x1b[d", {shifted(0x4B00)}},
    {"rxvt Ctrl+Up", "\x1bOa", {key(0x8D00)}},
    {"rxvt Ctrl+Left", "\x1bOd", {key(0x7300)}},
    {"rxvt Ctrl+Right", "\x1bOc", {key(0x7400)}},
    {"rxvt Home", "\x1b[7~", {key(0x4700)}},
    {"rxvt End", "\x1b[8~", {key(0x4F00)}},
    {"rxvt Ctrl+PgUp", "\x1b[5^", {key(0x8400)}},
    {"rxvt Ctrl+PgDn", "\x1b[6^", {key(0x7600)}},
    {"rxvt Ctrl+Home", "\x1b[7^", {key(0x8400)}},
    {"rxvt Ctrl+End", "\x1b[8^", {key(0x7500)}},
    {"rxvt Ctrl+Ins", "\x1b[2^", {key(0x9200)}},
    {"rxvt Ctrl+Del", "\x1b[3^", {key(0x9300)}},
    {"rxvt Shift+Ins pastes", "\x1b[2$", {shifted(0x5230)}},
    {"rxvt Shift+Del", "\x1b[3$", {shifted(0x5300)}},
    {"rxvt Shift+Home", "\x1b[7$", {shifted(0x4700)}},
    {"rxvt Ctrl+Shift+Ins", "\x1b[2@", {shifted(0x9200)}},
    {"rxvt F1", "\x1b[11~", {key(0x3B00)}},
    {"rxvt F2", "\x1b[12~", {key(0x3C00)}},
    {"rxvt F3", "\x1b[13~", {key(0x3D00)}},
    {"rxvt F4", "\x1b[14~", {key(0x3E00)}},
    {"rxvt F11 and Shift+F1 share bytes: F11", "\x1b[23~", {key(0x8500)}},
    {"rxvt Shift+F3", "\x1b[25~", {shifted(0x5600)}},
    {"rxvt Shift+F4", "\x1b[26~", {shifted(0x5700)}},
    {"rxvt Shift+F5", "\x1b[28~", {shifted(0x5800)}},
    {"rxvt Shift+F6", "\x1b[29~", {shifted(0x5900)}},
    {"rxvt Shift+F7", "\x1b[31~", {shifted(0x5A00)}},
    {"rxvt Shift+F8", "\x1b[32~", {shifted(0x6400)}},
    {"rxvt Shift+F9", "\x1b[33~", {shifted(0x5C00)}},
    {"rxvt Shift+F10", "\x1b[34~", {shifted(0x5D00)}},
    {"rxvt Ctrl+F1", "\x1b[11^", {key(0x5E00)}},
    {"rxvt Ctrl+F7", "\x1b[18^", {key(0x6400)}},
    {"rxvt Alt+F2", "\x1b\x1b[12~", {key(0x6900)}},
    {"rxvt Alt+F7", "\x1b\x1b[18~", {key(0x6E00)}},
    {"rxvt Alt+Ins", "\x1b\x1b[2~", {key(0x9200)}},
    {"rxvt Alt+Up", "\x1b\x1b[A", {key(0x9800)}},
    // A sequence that carries modifiers, a report or a paste is no Alt prefix's key:
    // the ESC before it is an Esc of its own, typed just before.
    {"Esc then xterm Alt+F2", "\x1b\x1b[1;3Q", {key(0x011B), key(0x6900)}},
    {"Esc then konsole Alt+F2", "\x1b\x1bO3Q", {key(0x011B), key(0x6900)}},
    {"Esc then Shift+Up", "\x1b\x1b[1;2A", {key(0x011B), shifted(0x4800)}},
    {"Esc then kitty Esc", "\x1b\x1b[27u", {key(0x011B), key(0x011B)}},
    {"Esc then a mouse report", "\x1b\x1b[<0;5;3M", {key(0x011B), mouse(4, 2, 1)}},
    {"Esc then a paste", "\x1b\x1b[200~ab\x1b[201~", {key(0x011B), paste("ab")}},
    {"rxvt app keypad 8", "\x1bOx", {key(0x4800)}, false, EscapeReading::altPrefix, KeypadDigits::navigation},

    // Under GNU screen an ESC is an Esc of its own whatever follows: screen hands
    // it on together with the next key.
    {"screen: Esc then Down", "\x1b\x1b[B", {key(0x011B), key(0x5000)}, false, EscapeReading::alone},
    {"screen: Esc then F2", "\x1b\x1bOQ", {key(0x011B), key(0x3C00)}, false, EscapeReading::alone},
    {"screen: Esc then a letter", "\x1bx", {key(0x011B), key(0x0078)}, false, EscapeReading::alone},
    {"screen: Esc then Enter", "\x1b\r", {key(0x011B), key(0x1C0D)}, false, EscapeReading::alone},
    {"screen: Esc then a paste", "\x1b\x1b[200~ab\x1b[201~", {key(0x011B), paste("ab")}, false,
     EscapeReading::alone},
    {"screen: xterm Alt+F2 stays", "\x1b[1;3Q", {key(0x6900)}, false, EscapeReading::alone},

    // The Linux console.
    {"linux F1", "\x1b[[A", {key(0x3B00)}, true},
    {"linux F2", "\x1b[[B", {key(0x3C00)}, true},
    {"linux F3", "\x1b[[C", {key(0x3D00)}, true},
    {"linux F4", "\x1b[[D", {key(0x3E00)}, true},
    {"linux F5", "\x1b[[E", {key(0x3F00)}, true},
    {"linux F2 on any terminal", "\x1b[[B", {key(0x3C00)}},
    {"linux Home", "\x1b[1~", {key(0x4700)}, true},
    {"linux End", "\x1b[4~", {key(0x4F00)}, true},
    {"linux PgUp", "\x1b[5~", {key(0x4900)}, true},
    {"linux Ins", "\x1b[2~", {key(0x5200)}, true},
    {"linux F7", "\x1b[18~", {key(0x4100)}, true},
    {"linux Shift+F1", "\x1b[25~", {shifted(0x5400)}, true},
    {"linux Shift+F2 gives Alt+F2", "\x1b[26~", {shifted(0x6900)}, true},
    {"linux Shift+F7", "\x1b[33~", {shifted(0x5A00)}, true},
    {"linux Shift+F8 gives Ctrl+F7", "\x1b[34~", {shifted(0x6400)}, true},
    {"linux keypad minus", "\x1bOS", {key(0x4A2D)}, true},
    {"linux keypad star", "\x1bOR", {key(0x372A)}, true},
    {"linux keypad slash types", "\x1bOQ", {key(0x002F)}, true},
    {"linux keypad plus types", "\x1bOl", {key(0x002B)}, true},
    {"linux keypad Enter", "\x1bOM", {key(0xE00D)}, true},
    {"linux keypad 0", "\x1bOp", {key(0x0030)}, true},
    {"linux keypad 1", "\x1bOq", {key(0x0031)}, true},
    {"linux keypad point", "\x1bOn", {key(0x002E)}, true},
    {"linux Num Lock in keypad mode: nothing", "\x1bOP", {}, true},

    // tmux and screen.
    {"tmux Home", "\x1b[1~", {key(0x4700)}},
    {"tmux End", "\x1b[4~", {key(0x4F00)}},
    {"tmux keypad Enter outside keypad mode is LF", "\n", {key(0xE00D)}},

    // kitty with flag 1, with and without the Num Lock bit.
    {"kitty Up", "\x1b[A", {key(0x4800)}},
    {"kitty Down with Num Lock", "\x1b[1;129B", {key(0x5000)}},
    {"kitty Shift+Up with Num Lock", "\x1b[1;130A", {shifted(0x4800)}},
    {"kitty Ctrl+Left with Caps and Num Lock", "\x1b[1;197D", {key(0x7300)}},
    {"kitty F1", "\x1b[P", {key(0x3B00)}},
    {"kitty F2", "\x1b[Q", {key(0x3C00)}},
    {"kitty F2 with Num Lock", "\x1b[1;129Q", {key(0x3C00)}},
    {"kitty F3", "\x1b[13~", {key(0x3D00)}},
    {"kitty Ctrl+PgUp with Num Lock", "\x1b[5;133~", {key(0x8400)}},
    {"kitty Esc", "\x1b[27u", {key(0x011B)}},
    {"kitty Esc with Num Lock", "\x1b[27;129u", {key(0x011B)}},
    {"kitty Ctrl+[", "\x1b[91;5u", {key(0x1A1B)}},
    {"kitty Ctrl+[ with Num Lock", "\x1b[91;133u", {key(0x1A1B)}},
    {"kitty Ctrl+C", "\x1b[99;5u", {interrupt}},
    {"kitty Ctrl+C with Num Lock", "\x1b[99;133u", {interrupt}},
    {"kitty Ctrl+Pause is Ctrl+Break", "\x1b[57362;5u", {interrupt}},
    {"kitty Ctrl+Z", "\x1b[122;5u", {suspend}},
    {"kitty Ctrl+V pastes", "\x1b[118;5u", {key(0x5230)}},
    {"kitty Ctrl+J is keypad Enter", "\x1b[106;5u", {key(0xE00D)}},
    {"kitty Ctrl+A", "\x1b[97;5u", {key(0x0001)}},
    {"kitty Alt+x: nothing", "\x1b[120;3u", {}},
    {"kitty Enter", "\x1b[13u", {key(0x1C0D)}},
    {"kitty Shift+Tab", "\x1b[9;2u", {shifted(0x0F00)}},
    {"kitty Backspace", "\x1b[127u", {key(0x0E08)}},
    {"kitty keypad Enter", "\x1b[57414u", {key(0xE00D)}},
    {"kitty keypad Enter with Num Lock", "\x1b[57414;129u", {key(0xE00D)}},
    {"kitty keypad Ins", "\x1b[57425u", {key(0x5200)}},
    {"kitty Shift+keypad Ins pastes", "\x1b[57425;2u", {shifted(0x5230)}},
    {"kitty Shift+keypad Ins with Num Lock", "\x1b[57425;130u", {shifted(0x5230)}},
    {"kitty keypad Del", "\x1b[57426u", {key(0x5300)}},
    {"kitty keypad Home", "\x1b[57423u", {key(0x4700)}},
    {"kitty keypad Up", "\x1b[57419u", {key(0x4800)}},
    {"kitty keypad 0 types", "\x1b[57399;129u", {key(0x0030)}},
    {"kitty keypad 7 types", "\x1b[57406;129u", {key(0x0037)}},
    {"kitty keypad minus", "\x1b[57412u", {key(0x4A2D)}},
    {"kitty keypad star", "\x1b[57411u", {key(0x372A)}},
    {"kitty text р", "\x1b[1088u", {key(0x00E0)}},
    {"kitty text Ё repeated", "\x1b[1025;1:2u", {key(0x00F0)}},
    {"kitty Shift key alone: nothing", "\x1b[57441u", {}},
    {"kitty release: nothing", "\x1b[1;1:3A", {}},
    {"kitty release of PgUp: nothing", "\x1b[5;1:3~", {}},
    {"kitty release of keypad Enter: nothing", "\x1b[57414;129:3u", {}},
    {"xterm modifyOtherKeys Ctrl+C", "\x1b[27;5;99~", {interrupt}},
    {"xterm modifyOtherKeys Ctrl+[", "\x1b[27;5;91~", {key(0x1A1B)}},

    // Control bytes.
    {"Enter", "\r", {key(0x1C0D)}},
    {"Tab", "\t", {key(0x0F09)}},
    {"Backspace", "\x7f", {key(0x0E08)}},
    {"Ctrl+H", "\x08", {key(0x0E08)}},
    {"Ctrl+J", "\n", {key(0xE00D)}},
    {"Ctrl+V", "\x16", {key(0x5230)}},
    {"Ctrl+C", "\x03", {interrupt}},
    {"Ctrl+Z", "\x1a", {suspend}},
    {"Ctrl+A", "\x01", {key(0x0001)}},
    {"NUL: no key", std::string(1, '\0'), {}},
    {"keys around Ctrl+C", "a\x03" "b", {key(0x0061), interrupt, key(0x0062)}},

    // Text in UTF-8.
    {"Space", " ", {key(0x3920)}},
    {"letters", "aZ", {key(0x0061), key(0x005A)}},
    {"question mark", "?", {key(0x003F)}},
    {"main minus and star", "-*", {key(0x002D), key(0x002A)}},
    {"digit", "0", {key(0x0030)}},
    {"р is a letter", "р", {key(0x00E0)}},
    {"рк", "рк", {key(0x00E0), key(0x00AA)}},
    {"ЁЖ", "ЁЖ", {key(0x00F0), key(0x0086)}},
    {"ё", "ё", {key(0x00F1)}},
    {"П", "П", {key(0x008F)}},
    {"box drawing", "│", {key(0x00B3)}},
    {"outside code page 866: dropped", "a€b", {key(0x0061), key(0x0062)}},
    {"xterm Alt+x as ø: dropped", "ø", {}},
    {"a PC glyph lands on a control byte: dropped", "☺", {}},
    {"not UTF-8: dropped", "\xff" "a", {key(0x0061)}},

    // Alt as an ESC prefix: never Esc.
    {"Alt+x", "\x1bx", {}},
    {"Alt+р", "\x1bр", {}},
    {"Alt+Enter", "\x1b\r", {}},
    {"Alt+Ctrl+C still breaks", "\x1b\x03", {interrupt}},
    {"Alt+x then a key", "\x1bxa", {key(0x0061)}},

    // Sequences of no key: swallowed whole.
    {"device attributes reply", "\x1b[?1;2c", {}},
    {"kitty flags reply", "\x1b[?1u", {}},
    {"mode report with $", "\x1b[?2026;2$y", {}},
    {"focus in", "\x1b[I", {}},
    {"keypad 5", "\x1b[E", {}},
    {"linux keypad 5", "\x1b[G", {}},
    {"unknown tilde number", "\x1b[99~", {}},
    {"unknown SS3", "\x1bOZ", {}},
    {"unknown then text", "\x1b[99~ab", {key(0x0061), key(0x0062)}},
    {"sequence cut by Ctrl+C", "\x1b[1\x03", {interrupt}},
    {"sequence cut by another", "\x1b[12\x1b[A", {key(0x4800)}},
    {"overlong sequence", "\x1b[" + std::string(100, '1') + "~x", {key(0x0078)}},
    {"stray paste end", "\x1b[201~", {}},

    // Bracketed paste: one event, controls dropped, never keys.
    {"paste", "\x1b[200~hello\x1b[201~", {paste("hello")}},
    {"paste in Cyrillic", "\x1b[200~привет\x1b[201~", {paste("\xaf\xe0\xa8\xa2\xa5\xe2")}},
    {"paste drops controls and sequences' ESC", "\x1b[200~a\r\nb\tc\x03\x1b[Ad\x1b[201~", {paste("a bc[Ad")}},
    {"pasted lines joined by blanks", "\x1b[200~one\r\ntwo\nthree\rfour\r\n\x1b[201~", {paste("one two three four")}},
    {"pasted empty line: two blanks, outer line ends go", "\x1b[200~\r\n\na\n\nb\n\x1b[201~", {paste("a  b")}},
    {"paste drops foreign characters", "\x1b[200~a€b\x1b[201~", {paste("ab")}},
    {"keys around a paste", "x\x1b[200~y\x1b[201~\x1b[A", {key(0x0078), paste("y"), key(0x4800)}},
    {"paste of line ends only: nothing", "\x1b[200~\r\n\x1b[201~", {}},
    {"paste with a false end marker", "\x1b[200~a\x1b[201x\x1b[201~", {paste("a[201x")}},

    // Mouse, SGR encoding.
    {"SGR left click", "\x1b[<0;10;5M\x1b[<0;10;5m", {mouse(9, 4, 1), mouse(9, 4, 0)}},
    {"SGR corner cells", "\x1b[<0;1;1M\x1b[<0;80;25m", {mouse(0, 0, 1), mouse(79, 24, 0)}},
    {"SGR right press", "\x1b[<2;40;13M", {mouse(39, 12, 2)}},
    {"SGR middle press", "\x1b[<1;40;13M", {mouse(39, 12, 4)}},
    {"SGR two buttons held",
     "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m\x1b[<2;1;1m",
     {mouse(0, 0, 1), mouse(0, 0, 3), mouse(0, 0, 2), mouse(0, 0, 0)}},
    {"SGR wheel up", "\x1b[<64;40;13M", {mouse(39, 12, 0, -1)}},
    {"SGR wheel down", "\x1b[<65;40;13M", {mouse(39, 12, 0, 1)}},
    {"SGR wheel keeps the held button", "\x1b[<0;1;1M\x1b[<65;1;1M", {mouse(0, 0, 1), mouse(0, 0, 1, 1)}},
    {"SGR drag", "\x1b[<0;17;5M\x1b[<32;22;5M\x1b[<0;27;5m", {mouse(16, 4, 1), mouse(21, 4, 1), mouse(26, 4, 0)}},
    {"SGR motion without buttons", "\x1b[<35;3;4M", {mouse(2, 3, 0)}},
    {"SGR Shift+click", "\x1b[<4;1;1M", {mouse(0, 0, 1, 0, true)}},
    {"SGR Ctrl+click", "\x1b[<16;1;1M", {mouse(0, 0, 1)}},
    {"SGR outside the screen, as reported", "\x1b[<0;200;60M", {mouse(199, 59, 1)}},
    {"SGR button 8: nothing, parsing goes on", "\x1b[<128;1;1Ma", {key(0x0061)}},
    {"SGR wheel sideways: nothing", "\x1b[<66;1;1M", {}},

    // Mouse, X10 encoding: values + 32.
    {"X10 left click", "\x1b[M\x20\x31\x25\x1b[M\x23\x31\x25", {mouse(16, 4, 1), mouse(16, 4, 0)}},
    {"X10 release lets go of every button",
     "\x1b[M\x22!!\x1b[M\x20!!\x1b[M\x23!!",
     {mouse(0, 0, 2), mouse(0, 0, 3), mouse(0, 0, 0)}},
    {"X10 wheel", "\x1b[M\x60!!\x1b[M\x61!!", {mouse(0, 0, 0, -1), mouse(0, 0, 0, 1)}},
    {"X10 drag", "\x1b[M\x20!!\x1b[M\x40\x22!", {mouse(0, 0, 1), mouse(1, 0, 1)}},
    {"X10 Shift", "\x1b[M\x24!!", {mouse(0, 0, 1, 0, true)}},
    {"X10 bytes beyond ASCII are not text", "\x1b[M\x20\xe8\x21", {mouse(199, 0, 1)}},
};
// clang-format on

TEST_F(KeyDecoderTable, EveryRow) {
    // check uses expectations that do not abort, so one broken row does not hide the rows after
    // it.
    for (const Case& c : KeyCases) check(c);
}

// The words the Linux console's keypad and function keys give elsewhere: the same
// bytes are F4 and rxvt's Shift+F9 there.
TEST_F(KeyDecoderTable, LinuxFormsMeanOtherKeysElsewhere) {
    // These rows leave linuxConsole at false. With it set, KeyCases expects 4A2D for the same
    // bytes here, 372A for the next row and 002B for the one after.
    check({"SS3 S is F4", "\x1bOS", {key(0x3E00)}});
    check({"SS3 R is F3", "\x1bOR", {key(0x3D00)}});
    check({"SS3 l is the keypad comma", "\x1bOl", {key(0x002C)}});
    // The shifted function keys are numbered differently on the two sides. On the Linux console
    // 33~ is Shift+F7 (5A00) and 25~ is Shift+F1 (5400), so a mapping shared by both would break
    // one of the tables.
    check({"CSI 33~ is Shift+F9", "\x1b[33~", {shifted(0x5C00)}});
    check({"CSI 25~ is Shift+F3", "\x1b[25~", {shifted(0x5600)}});
}

using KeyDecoderTiming = Utf8Locale;

// An ESC on its own may be the key or the first byte of a sequence, and the bytes cannot tell
// which. feed therefore reports nothing and pending() tells the caller to keep time; timeout()
// settles it as Esc. No clock runs in these tests: the call to timeout() stands for the elapsed
// wait.
TEST_F(KeyDecoderTiming, LoneEscWaitsForTheTimeout) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.timeout(out);
    EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x011B)});
    EXPECT_FALSE(d.pending());
}

// The unfinished sequence survives from one feed to the next as long as timeout() is not called.
// After "[" the decoder is still pending, and the final "A" completes Up without a stray Esc or
// letter.
TEST_F(KeyDecoderTiming, SequenceInSeparateReadsBeforeTheTimeout) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\x1b", out);
    d.feed("[", out);
    EXPECT_TRUE(d.pending());
    d.feed("A", out);
    EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x4800)});
    EXPECT_FALSE(d.pending());
}

// Once timeout() has turned the ESC into a key, the decision is final. The "[A" that comes later
// is plain text, 005B and 0041, and is not joined to the ESC again. The out vector is appended to
// by each call, so the check sees all three events in order.
TEST_F(KeyDecoderTiming, TimeoutDecidesBetweenEscAndASequence) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\x1b", out);
    d.timeout(out);
    d.feed("[A", out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{key(0x011B), key(0x005B), key(0x0041)}));
}

// Two ESCs may still become an Alt prefix before a sequence, as in rxvt's "\x1b\x1b[A", so the
// second does not release the first. When nothing follows, each counts as an Esc key of its own.
TEST_F(KeyDecoderTiming, TwoEscs) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\x1b\x1b", out);
    EXPECT_TRUE(out.empty());
    d.timeout(out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{key(0x011B), key(0x011B)}));
    EXPECT_FALSE(d.pending());
}

// A truncated sequence is not a key press: nothing comes of it, and what follows
// decodes normally.
TEST_F(KeyDecoderTiming, TruncatedSequencesSettleToNothing) {
    // One unfinished form of each kind: a bare CSI, a bare SS3, a CSI within its parameters, an
    // SGR mouse report, an X10 mouse report with one of its three bytes, the Linux console's
    // function key opening, and an Alt prefix before half a UTF-8 character.
    const char* truncated[] = {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[<0;10", "\x1b[M\x20", "\x1b[[", "\x1b\xd1"};
    for (const char* bytes : truncated) {
        // Leaves out the leading ESC, so that a failure message does not send the start of a
        // control sequence to the terminal it is printed on.
        SCOPED_TRACE(bytes + 1);
        KeyDecoder d;
        std::vector<Decoded> out;
        d.feed(bytes, out);
        EXPECT_TRUE(d.pending());
        d.timeout(out);
        EXPECT_FALSE(d.pending());
        // The Down key proves two things at once. An exact match with a single event shows that
        // the time-out produced none, and that no leftover parameter or byte count spoils the next
        // sequence.
        d.feed("\x1b[B", out);
        EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x5000)});
    }
}

// The first ESC could have been an Alt prefix, but the sequence behind it never finished. It then
// counts as an Esc key, while the cut "\x1b[1" yields nothing, so one event comes out here and not
// two as for a pair of bare ESCs.
TEST_F(KeyDecoderTiming, AltPrefixWithAPartialSequenceSettlesAsEsc) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\x1b\x1b[1", out);
    EXPECT_TRUE(out.empty());
    d.timeout(out);
    EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x011B)});
    EXPECT_FALSE(d.pending());
}

// D1 80 is the letter р in UTF-8 and E0 in code page 866. Half a character makes the decoder
// pending just as half a sequence does, and the second byte completes it without a time-out.
TEST_F(KeyDecoderTiming, CharacterSplitAcrossReads) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\xd1", out);
    EXPECT_TRUE(d.pending());
    d.feed("\x80", out);
    EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x00E0)});
}

// The "a" is decoded and only the lone first byte D1 is held. timeout() discards it, so the "b"
// that follows starts a character of its own and is not taken for the missing half.
TEST_F(KeyDecoderTiming, CutCharacterIsDroppedAtTheTimeout) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("a\xd1", out);
    d.timeout(out);
    d.feed("b", out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{key(0x0061), key(0x0062)}));
}

using KeyDecoderPaste = Utf8Locale;

TEST_F(KeyDecoderPaste, SpansReadsAndTimeouts) {
    KeyDecoder d;
    std::vector<Decoded> out;
    // The cuts fall at awkward places: D0 and B8 are the two halves of one letter, the line end
    // closes one read while the next line starts another, and the end marker is spread over three
    // reads. The result is still one paste, with a blank for the line end, followed by the Up key.
    for (const char* part : {"\x1b[200~пр", "\xd0", "\xb8вет\r\n", "мир\x1b[2", "01", "~\x1b[A"}) {
        d.feed(part, out);
        // The back end calls timeout only when pending; a paste never is.
        EXPECT_FALSE(d.pending());
        // Called all the same, with no quiet time given, to show that an ordinary time-out neither
        // ends the paste nor drops the half letter or the partial end marker held at that moment.
        d.timeout(out);
    }
    EXPECT_EQ(describeAll(out),
              (std::vector<std::string>{paste("\xaf\xe0\xa8\xa2\xa5\xe2 \xac\xa8\xe0"), key(0x4800)}));
}

// A paste whose end marker never comes: reads, each followed by the quiet time
// before the next, as the back end reports it.
struct StalledPasteCase {
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique within the suite.
    const char* name;
    // Each pair is one read and the milliseconds of silence after it. The silence is only a number
    // passed on to the decoder, so the test does not sleep.
    std::vector<std::pair<std::string, int>> readsThenQuietMs;
    std::vector<std::string> expected;
};

// GetParam needs the TestWithParam base, which Utf8Locale does not have, so this fixture chooses
// the locale itself.
class KeyDecoderStalledPaste : public ::testing::TestWithParam<StalledPasteCase> {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
};

TEST_P(KeyDecoderStalledPaste, EndsAfterASecondWithoutAByte) {
    const StalledPasteCase& c = GetParam();
    KeyDecoder d;
    std::vector<Decoded> out;
    for (const auto& [bytes, quietMs] : c.readsThenQuietMs) {
        d.feed(bytes, out);
        const auto quiet = std::chrono::milliseconds(quietMs);
        // The back end calls timeout once the input was quiet as long as asked.
        if (const auto wanted = d.quietToSettle(); wanted && quiet >= *wanted) d.timeout(out, quiet);
    }
    EXPECT_EQ(describeAll(out), c.expected);
    // Each case must leave paste mode by its last read. A decoder stuck in it would go on
    // swallowing keys as text.
    EXPECT_FALSE(d.pasting());
}

// The cases sit on both sides of the limit: 1000 ms of silence ends a paste and 999 ms does not.
// In the second case the "\x1b[A" arrives inside the paste, so it loses its ESC and stays as the
// text "[A", giving "abc[Ad". In the third, "\x1b[20" might have been the start of the end marker;
// the stall settles it as text, giving "ab[20", and the next sequence is a key again. The last
// shows that a late end marker is swallowed. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyDecoderStalledPaste,
    ::testing::Values(StalledPasteCase{"StallEndsItAndKeysWorkAgain",
                                       {{"\x1b[200~abc", 1000}, {"\x03", 0}},
                                       {paste("abc"), "interrupt"}},
                      StalledPasteCase{"SlowerThanEscapesButNotStalledGoesOn",
                                       {{"\x1b[200~ab", 999}, {"c\x1b[A", 400}, {"d\x1b[201~", 0}, {"\x1b[B", 0}},
                                       {paste("abc[Ad"), key(0x5000)}},
                      StalledPasteCase{"APossibleEndMarkerStartIsPastedText",
                                       {{"\x1b[200~ab\x1b[20", 1500}, {"\x1b[A", 0}},
                                       {paste("ab[20"), key(0x4800)}},
                      StalledPasteCase{"NothingPastedGivesNoPaste", {{"\x1b[200~", 1000}, {"x", 0}}, {key(0x0078)}},
                      StalledPasteCase{"TheEndMarkerAfterAStallIsNoKey",
                                       {{"\x1b[200~ab", 2000}, {"\x1b[201~\x1b[B", 0}},
                                       {paste("ab"), key(0x5000)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyDecoderPaste, LongPasteKeepsItsStart) {
    KeyDecoder d;
    std::vector<Decoded> out;
    d.feed("\x1b[200~", out);
    std::string chunk(4096, 'a');
    // Feeds 20 * 4096 = 81920 bytes against the 65536 that are kept, so the last 16384 are
    // dropped. The end marker after them must still be recognized, or the "z" would be lost in the
    // paste.
    for (int i = 0; i < 20; ++i) d.feed(chunk, out);
    d.feed("\x1b[201~z", out);
    // Fatal, because the lines below index both elements and would read past the end of a shorter
    // vector.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].event.kind, InputKind::paste);
    EXPECT_EQ(out[0].event.text, std::string(64 * 1024, 'a'));
    EXPECT_EQ(describe(out[1]), key(0x007A));
}

using KeyDecoderMouse = Utf8Locale;

// While reporting is off no release can come: the buttons held before count as
// released, so the next report does not bring back a click nobody holds.
TEST_F(KeyDecoderMouse, ReleasedButtonsAreNotHeldInTheNextReports) {
    KeyDecoder d;
    std::vector<Decoded> out;
    // Presses left and then middle with no release, so the reported set grows from 1 to 1 + 4 = 5
    // and both stay held.
    d.feed("\x1b[<0;10;5M\x1b[<1;10;5M", out);
    // Clears the held set without producing an event, as the list below shows. Had it stayed at 5,
    // the wheel report that comes next would carry those buttons, since a wheel report repeats
    // whatever is held.
    d.releaseMouseButtons();
    // A wheel step shows the empty set, a right press makes it 2, and the motion report (32) one
    // cell further right carries that 2 along. Tracking thus starts afresh instead of merely being
    // hidden for one report.
    d.feed("\x1b[<65;10;5M\x1b[<2;10;5M\x1b[<32;11;5M", out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{mouse(9, 4, 1), mouse(9, 4, 5), mouse(9, 4, 0, 1),
                                                          mouse(9, 4, 2), mouse(10, 4, 2)}));
}

using KeyDecoderSequences = Utf8Locale;

// The built-in reading of "\x1b[33~" is Shift+F9 (5C00), and an added sequence replaces it with
// 5A00. The last argument is the shift flag of the resulting event. "\x1b[34~" was not added and
// keeps its built-in meaning, so additions override single entries and leave the rest of the table
// in force.
TEST_F(KeyDecoderSequences, TerminalDescriptionComesFirst) {
    KeyDecoder d;
    d.addSequence("\x1b[33~", 0x5A00, true);  // kf19 of a description that means Shift+F7
    d.addSequence("\x1b[95~", 0x4100, false);
    std::vector<Decoded> out;
    d.feed("\x1b[33~\x1b[95~\x1b[34~", out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{shifted(0x5A00), key(0x4100), shifted(0x5D00)}));
}

// Added sequences are matched across reads like the built-in ones: "\x1b[9" is held as a possible
// start, and "5~" completes it without a time-out.
TEST_F(KeyDecoderSequences, SplitAcrossReads) {
    KeyDecoder d;
    d.addSequence("\x1b[95~", 0x4100, false);
    std::vector<Decoded> out;
    d.feed("\x1b[9", out);
    EXPECT_TRUE(d.pending());
    d.feed("5~", out);
    EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x4100)});
}

// The Alt prefix also applies to an added sequence: F2 (3C00) after another ESC becomes Alt+F2
// (6900). The same sequence directly behind it is plain F2 again, so the prefix lasts for one key
// only.
TEST_F(KeyDecoderSequences, WithAltPrefix) {
    KeyDecoder d;
    d.addSequence("\x1b[12~", 0x3C00, false);
    std::vector<Decoded> out;
    d.feed("\x1b\x1b[12~\x1b[12~", out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{key(0x6900), key(0x3C00)}));
}

// A sequence that is the start of a longer one waits for the time-out, then counts.
TEST_F(KeyDecoderSequences, ShorterSequenceAtTheTimeout) {
    // The first sequence is a true beginning of the second, so on seeing it the decoder cannot
    // know whether another "~" will follow. It reports nothing until timeout() accepts the shorter
    // match as 4100. The longer one, fed whole, then gives 3F00 at once and not 4100 followed by a
    // typed "~".
    KeyDecoder d;
    d.addSequence("\x1b[95~", 0x4100, false);
    d.addSequence("\x1b[95~~", 0x3F00, false);
    std::vector<Decoded> out;
    d.feed("\x1b[95~", out);
    EXPECT_TRUE(out.empty());
    d.timeout(out);
    d.feed("\x1b[95~~", out);
    EXPECT_EQ(describeAll(out), (std::vector<std::string>{key(0x4100), key(0x3F00)}));
}

// A decoder is moved, never copied: the moved-to one goes on with what the other held.
static_assert(!std::is_copy_constructible_v<KeyDecoder> && std::is_nothrow_move_constructible_v<KeyDecoder>);

// The move happens in the middle of a sequence, where losing state would show: without the held
// "\x1b[", the "A" would come out as the letter 0041 instead of Up. The source decoder is not used
// after the move.
TEST(KeyDecoderMove, TheMovedDecoderFinishesTheHeldSequence) {
    KeyDecoder first;
    std::vector<Decoded> out;
    first.feed("\x1b[", out);
    ASSERT_TRUE(out.empty());
    KeyDecoder moved = std::move(first);
    moved.feed("A", out);
    EXPECT_EQ(describeAll(out), std::vector<std::string>{key(0x4800)});
}

}  // namespace

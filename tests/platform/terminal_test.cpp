// The terminal back end's pure parts: PC attributes as curses colours, the colour
// pairs, the layout on terminals of every size, glyph stand-ins, and the mode
// strings entered and left, and what the keypad's digit forms mean on each family.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_view.h"

namespace {

struct StyleCase {
    std::uint8_t attr;
    int colours;
    CellStyle expected;
};

TEST(CellStyleTest, MapsPcAttributesToCursesColours) {
    const StyleCase cases[] = {
        {0x07, 256, {7, 0}},                    // light grey on black
        {0x01, 256, {4, 0}},                    // blue: curses 4
        {0x12, 256, {2, 4}},                    // green on blue
        {0x14, 256, {1, 4}},                    // red (curses 1) on blue
        {0x60, 256, {0, 3}},                    // black on brown (curses yellow 3)
        {0x35, 256, {5, 6}},                    // magenta on cyan (curses 6)
        {0x0E, 256, {11, 0}},                   // yellow: bright brown
        {0x09, 16, {12, 0}},                    // light blue
        {0x4F, 16, {15, 1}},                    // white on red
        {0x08, 256, {8, 0}},                    // dark grey
        {0xC0, 256, {0, 1, false, true}},       // black on red, blinking
        {0x9F, 256, {15, 4, false, true}},      // white on blue, blinking
        {0x0E, 8, {3, 0, true}},                // 8 colours: yellow is bold brown
        {0x08, 8, {0, 0, true}},                // dark grey is bold black
        {0x1C, 8, {1, 4, true}},                // light red on blue
        {0x70, 0, {0, 0, false, false, true}},  // no colour: a light background is reverse
        {0x0F, 0, {0, 0, true}},
        {0x08, 0, {0, 0}},
        {0x87, 0, {0, 0, false, true}},
    };
    for (const StyleCase& c : cases) {
        EXPECT_EQ(cellStyle(c.attr, c.colours), c.expected)
            << "attribute 0x" << std::hex << int(c.attr) << std::dec << " with " << c.colours << " colours";
    }
}

TEST(CellStyleTest, EveryPcForegroundHasItsCursesColour) {
    // PC order: black blue green cyan red magenta brown grey, then the bright ones.
    const short curses[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int fg = 0; fg < 16; ++fg) {
        EXPECT_EQ(cellStyle(static_cast<std::uint8_t>(fg), 256).foreground, curses[fg]) << fg;
        EXPECT_EQ(cellStyle(static_cast<std::uint8_t>(fg << 4 & 0x70), 256).background, curses[fg & 7]) << fg;
    }
}

TEST(ColourPairsTest, NumbersPairsInOrderOfFirstUse) {
    ColourPairs pairs;
    pairs.limit = 256;
    PairChoice a = pairFor(pairs, {7, 0});
    PairChoice b = pairFor(pairs, {4, 0});
    PairChoice again = pairFor(pairs, {7, 0});
    EXPECT_EQ(a.pair, 1);
    EXPECT_TRUE(a.fresh);
    EXPECT_EQ(b.pair, 2);
    EXPECT_TRUE(b.fresh);
    EXPECT_EQ(again.pair, 1);
    EXPECT_FALSE(again.fresh);
    // Bold and blink are no part of a pair.
    EXPECT_EQ(pairFor(pairs, {7, 0, true, true}).pair, 1);
}

TEST(ColourPairsTest, WhenPairsRunOutTheBackgroundIsKept) {
    ColourPairs pairs;
    pairs.limit = 3;  // pairs 1 and 2
    EXPECT_EQ(pairFor(pairs, {7, 0}).pair, 1);
    EXPECT_EQ(pairFor(pairs, {2, 4}).pair, 2);
    PairChoice sameBackground = pairFor(pairs, {15, 4});
    EXPECT_EQ(sameBackground.pair, 2);
    EXPECT_FALSE(sameBackground.fresh);
    EXPECT_EQ(pairFor(pairs, {0, 3}).pair, 0);  // no pair on brown: the terminal's colours
}

struct LayoutCase {
    int rows, columns;
    ViewLayout expected;
};

TEST(ViewLayoutTest, FitsTheScreenAndNotesASmallTerminal) {
    const LayoutCase cases[] = {
        {25, 80, {25, 80, 0}},  {24, 80, {24, 80, 0}},  {60, 200, {25, 80, 0}}, {23, 80, {22, 80, 23}},
        {30, 79, {25, 79, 30}}, {20, 60, {19, 60, 20}}, {1, 10, {0, 10, 1}},    {0, 0, {0, 0, 0}},
    };
    for (const LayoutCase& c : cases) {
        ViewLayout l = viewLayout(c.rows, c.columns);
        EXPECT_EQ(l.rows, c.expected.rows) << c.rows << "x" << c.columns;
        EXPECT_EQ(l.columns, c.expected.columns) << c.rows << "x" << c.columns;
        EXPECT_EQ(l.noteRow, c.expected.noteRow) << c.rows << "x" << c.columns;
    }
}

TEST(PlainStandInTest, KeepsTheShapeOfLinesAndBlocks) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'─', '-'}, {U'═', '-'}, {U'│', '|'}, {U'║', '|'}, {U'┼', '+'}, {U'╔', '+'},
        {U'░', '#'}, {U'█', '#'}, {U'▀', '#'}, {U'■', '#'}, {U'ж', '?'}, {U'№', '?'},
    };
    for (auto [glyph, standIn] : cases) EXPECT_EQ(plainStandIn(glyph), standIn) << std::hex << unsigned(glyph);
}

TEST(WithoutPaddingTest, DropsPaddingDelaysOnly) {
    EXPECT_EQ(withoutPadding("\x1b[H\x1b[2J$<50>"), "\x1b[H\x1b[2J");
    EXPECT_EQ(withoutPadding("a$<2*/>b$<1.5>c"), "abc");
    EXPECT_EQ(withoutPadding("$<x>"), "$<x>");
    EXPECT_EQ(withoutPadding("$<>"), "$<>");
    EXPECT_EQ(withoutPadding("cost $<5"), "cost $<5");
}

struct ProfileCase {
    const char* term;
    const char* mouseKey;
    TerminalPlace place;
    bool linuxConsole, mouse;
    KeypadDigits keypadDigits;
    EscapeReading escapes;
};

const TerminalPlace elsewhere{};
const TerminalPlace virtualConsole{.gnuScreen = false, .virtualConsole = true};
const TerminalPlace gnuScreen{.gnuScreen = true, .virtualConsole = false};

TEST(TerminalProfileTest, TellsTerminalFamilies) {
    using enum KeypadDigits;
    using enum EscapeReading;
    const ProfileCase cases[] = {
        {"xterm-256color", "\x1b[<", elsewhere, false, true, digits, altPrefix},
        {"xterm", "", elsewhere, false, true, digits, altPrefix},
        {"screen.xterm-256color", "\x1b[M", elsewhere, false, true, digits, altPrefix},
        {"tmux-256color", "\x1b[M", elsewhere, false, true, digits, altPrefix},
        {"rxvt-unicode-256color", "\x1b[M", elsewhere, false, true, navigation, altPrefix},
        {"xterm-kitty", "", elsewhere, false, true, digits, altPrefix},
        {"foot", "\x1b[M", elsewhere, false, true, digits, altPrefix},
        {"vt220", "", elsewhere, false, false, digits, altPrefix},
        {"linux", "\x1b[M", virtualConsole, true, false, numLockLed, altPrefix},  // its mouse is gpm's
        {"linux-16color", "", virtualConsole, true, false, numLockLed, altPrefix},
        {"linuxish", "", virtualConsole, false, false, digits, altPrefix},
        // TERM=linux in a terminal emulator: read as the xterm family it is.
        {"linux", "\x1b[M", elsewhere, false, true, digits, altPrefix},
        // GNU screen holds a lone Esc back while mouse reporting is on.
        {"screen.xterm-256color", "\x1b[M", gnuScreen, false, false, digits, alone},
        {"screen", "\x1b[M", gnuScreen, false, false, digits, alone},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.place.gnuScreen ? " in screen" : "") +
                     (c.place.virtualConsole ? " on a virtual console" : ""));
        TerminfoStrings caps;
        caps.mouseKey = c.mouseKey;
        TerminalProfile p = terminalProfile(c.term, caps, c.place);
        EXPECT_EQ(p.linuxConsole, c.linuxConsole);
        EXPECT_EQ(p.mouse, c.mouse);
        EXPECT_EQ(p.keypadDigits, c.keypadDigits);
        EXPECT_EQ(p.escapes, c.escapes);
    }
}

TEST(TerminalProfileTest, TakesTerminfoStringsOrPlainDefaults) {
    TerminalProfile none = terminalProfile("vt220", {}, elsewhere);
    EXPECT_EQ(none.keypadOn, "\x1b=");
    EXPECT_EQ(none.keypadOff, "\x1b>");
    EXPECT_EQ(none.cursorNormal, "\x1b[?25h");
    EXPECT_EQ(none.attributesOff, "\x1b[0m");
    EXPECT_EQ(none.exitAlternate, "");

    TerminfoStrings caps{"\x1b[?1h\x1b=",           "\x1b[?1l\x1b>",    "\x1b[?12l\x1b[?25h",
                         "\x1b[?1049l\x1b[23;0;0t", "\x1b(B\x1b[m$<2>", ""};
    TerminalProfile xterm = terminalProfile("xterm-256color", caps, elsewhere);
    EXPECT_EQ(xterm.keypadOn, caps.keypadOn);
    EXPECT_EQ(xterm.keypadOff, caps.keypadOff);
    EXPECT_EQ(xterm.cursorNormal, caps.cursorNormal);
    EXPECT_EQ(xterm.exitAlternate, caps.exitAlternate);
    EXPECT_EQ(xterm.attributesOff, "\x1b(B\x1b[m");
}

TEST(TerminalModesTest, LeavesTheModesInReverseOrder) {
    TerminfoStrings caps;
    caps.keypadOn = "\x1b[?1h\x1b=";
    caps.keypadOff = "\x1b[?1l\x1b>";
    TerminalProfile xterm = terminalProfile("xterm-256color", caps, elsewhere);
    EXPECT_EQ(enterModes(xterm), "\x1b[?1h\x1b=\x1b[?1035l\x1b[?2004h\x1b[>1u");
    EXPECT_EQ(leaveModes(xterm), "\x1b[<u\x1b[?2004l\x1b[?1035h\x1b[?1l\x1b>");

    // The Linux console knows none of the xterm modes: application keypad only.
    TerminalProfile linuxConsole = terminalProfile("linux", {}, virtualConsole);
    EXPECT_EQ(enterModes(linuxConsole), "\x1b=");
    EXPECT_EQ(leaveModes(linuxConsole), "\x1b>");
}

TEST(TerminalModesTest, MouseReportingIsSgrWithTheOldEncodingBelow) {
    EXPECT_EQ(mouseReporting(true), "\x1b[?1000h\x1b[?1002h\x1b[?1006h");
    EXPECT_EQ(mouseReporting(false), "\x1b[?1006l\x1b[?1002l\x1b[?1000l");
}

TEST(TerminalModesTest, EmergencyResetUndoesEverythingBeforeLeavingTheAlternateScreen) {
    TerminfoStrings caps;
    caps.keypadOff = "\x1b[?1l\x1b>";
    caps.cursorNormal = "\x1b[?25h";
    caps.exitAlternate = "\x1b[?1049l";
    caps.attributesOff = "\x1b[m";
    TerminalProfile xterm = terminalProfile("xterm-256color", caps, elsewhere);
    EXPECT_EQ(emergencyReset(xterm), mouseReporting(false) + leaveModes(xterm) + "\x1b[m\x1b[?25h\x1b[?1049l");

    TerminalProfile linuxConsole = terminalProfile("linux", caps, virtualConsole);
    EXPECT_EQ(emergencyReset(linuxConsole), "\x1b[?1l\x1b>\x1b[m\x1b[?25h\x1b[?1049l");
}

bool numLockLedOn() { return true; }
bool numLockLedOff() { return false; }
// Off the Linux console the LED tells nothing and is not asked.
bool numLockNotAsked() {
    ADD_FAILURE() << "the Num Lock LED was asked";
    return false;
}

// The keys the back end hands on for bytes from a terminal of the profile.
std::vector<KeyCode> settledKeys(const TerminalProfile& profile, std::string_view bytes, bool (*numLockOn)()) {
    KeyDecoder decoder(profile.linuxConsole, profile.escapes, profile.keypadDigits, numLockOn);
    std::vector<Decoded> out;
    decoder.feed(bytes, out);
    std::vector<KeyCode> keys;
    for (const Decoded& d : out) keys.push_back(d.event.key);
    return keys;
}

struct KeypadCase {
    const char* term;
    bool (*numLockOn)();
    const char* bytes;
    std::vector<KeyCode> expected;
};

TEST(KeypadDigitsTest, DigitsOnXtermNavigationOnRxvtAndByTheLedOnTheLinuxConsole) {
    const KeypadCase cases[] = {
        // xterm with mode 1035 off sends them with Num Lock on; so do the others.
        {"xterm-256color", numLockNotAsked, "\x1bOp", {0x0030}},  // 0 types 0, never pastes
        {"xterm-256color", numLockNotAsked, "\x1bOx", {0x0038}},
        {"xterm-256color", numLockNotAsked, "\x1bOu", {0x0035}},
        {"xterm-256color", numLockNotAsked, "\x1bOn", {0x002E}},
        {"tmux-256color", numLockNotAsked, "\x1bOx", {0x0038}},
        {"xterm-kitty", numLockNotAsked, "\x1bOx", {0x0038}},
        // rxvt sends them with Num Lock off only.
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOp", {key::ins}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOq", {key::end}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOr", {key::down}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOs", {key::pgDn}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOt", {key::left}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOu", {}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOv", {key::right}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOw", {key::home}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOx", {key::up}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOy", {key::pgUp}},
        {"rxvt-unicode-256color", numLockNotAsked, "\x1bOn", {key::del}},
        {"rxvt", numLockNotAsked, "\x1bOx", {key::up}},
        // The Linux console sends them whatever Num Lock is.
        {"linux", numLockLedOff, "\x1bOp", {key::ins}},
        {"linux", numLockLedOff, "\x1bOx", {key::up}},
        {"linux", numLockLedOff, "\x1bOu", {}},
        {"linux", numLockLedOff, "\x1bOn", {key::del}},
        {"linux", numLockLedOn, "\x1bOp", {0x0030}},
        {"linux", numLockLedOn, "\x1bOx", {0x0038}},
        {"linux", numLockLedOn, "\x1bOn", {0x002E}},
        // Other keys stay as they are.
        {"rxvt-unicode-256color", numLockNotAsked, "8\x1bOA\x1bOk", {0x0038, key::up, 0x002B}},
        {"linux", numLockLedOff, "8\x1bOS\x1b[A", {0x0038, key::keypadMinus, key::up}},
    };
    for (const KeypadCase& c : cases) {
        TerminalProfile profile = terminalProfile(c.term, {}, virtualConsole);
        EXPECT_EQ(settledKeys(profile, c.bytes, c.numLockOn), c.expected)
            << c.term << (c.numLockOn == numLockLedOff ? " Num Lock off " : " ")
            << testing::PrintToString(std::string(c.bytes));
    }
}

}  // namespace

/*
 * Works out from the TERM name, the terminfo strings and the surroundings what the terminal can
 * do, then composes the escape strings that switch its modes. Nothing here writes to the terminal:
 * terminalProfile comes first, and enterModes, leaveModes and emergencyReset build on its result.
 * Padding is taken out while the profile is filled, so the strings can be sent as plain bytes.
 */
#include "platform/terminal_modes.h"

#include <cctype>

namespace {

constexpr std::string_view disambiguateKeysOn = "\x1b[>1u";  // kitty: push flag 1
constexpr std::string_view disambiguateKeysOff = "\x1b[<u";  // kitty: pop
constexpr std::string_view pasteOn = "\x1b[?2004h";
constexpr std::string_view pasteOff = "\x1b[?2004l";
constexpr std::string_view numLockKeypadOff = "\x1b[?1035l";  // xterm: keypad keys distinct under Num Lock
constexpr std::string_view numLockKeypadOn = "\x1b[?1035h";
constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The hyphen keeps the match to linux and its variants: linux-16color counts, a longer word such
// as linuxvt does not.
bool isLinuxTerm(std::string_view term) { return term == "linux" || term.starts_with("linux-"); }

KeypadDigits keypadDigitsOf(std::string_view term, bool linuxConsole) {
    if (linuxConsole) return KeypadDigits::numLockLed;
    if (term.starts_with("rxvt")) return KeypadDigits::navigation;
    return KeypadDigits::digits;
}

bool isMouseTerm(std::string_view term) {
    for (std::string_view family : {"xterm", "screen", "tmux", "rxvt", "kitty"})
        if (term.starts_with(family)) return true;
    return false;
}

// Only an empty capability takes the fallback; one made of padding alone, such as $<5>, comes out
// empty.
std::string orElse(const std::string& found, std::string_view fallback) {
    return found.empty() ? std::string(fallback) : withoutPadding(found);
}

}  // namespace

TerminalProfile terminalProfile(std::string_view term, const TerminfoStrings& caps, const TerminalPlace& place) {
    TerminalProfile p;
    p.linuxConsole = isLinuxTerm(term) && place.virtualConsole;
    p.keypadDigits = keypadDigitsOf(term, p.linuxConsole);
    // The Linux console's mouse comes through gpm, which is not used. Under GNU
    // screen a lone Esc would not arrive while reporting is on, and Esc is the
    // table's way out: the keyboard wins there.
    p.mouse = !p.linuxConsole && !place.gnuScreen && (!caps.mouseKey.empty() || isMouseTerm(term));
    if (place.gnuScreen) p.escapes = EscapeReading::alone;
    p.keypadOn = orElse(caps.keypadOn, "\x1b=");
    p.keypadOff = orElse(caps.keypadOff, "\x1b>");
    p.cursorNormal = orElse(caps.cursorNormal, "\x1b[?25h");
    // No fallback here: without rmcup the string stays empty and emergencyReset adds nothing for
    // it.
    p.exitAlternate = withoutPadding(caps.exitAlternate);
    p.attributesOff = orElse(caps.attributesOff, "\x1b[0m");
    return p;
}

std::string enterModes(const TerminalProfile& profile) {
    std::string s = profile.keypadOn;
    if (profile.linuxConsole) return s;
    s += numLockKeypadOff;
    s += pasteOn;
    s += disambiguateKeysOn;
    return s;
}

std::string leaveModes(const TerminalProfile& profile) {
    std::string s;
    if (!profile.linuxConsole) {
        s += disambiguateKeysOff;
        s += pasteOff;
        s += numLockKeypadOn;
    }
    s += profile.keypadOff;
    return s;
}

std::string mouseReporting(bool on) { return std::string(on ? mouseOn : mouseOff); }

std::string emergencyReset(const TerminalProfile& profile) {
    std::string s;
    // The profile does not say whether reporting is on at the moment, so the off string goes out
    // whenever the terminal could have it on.
    if (profile.mouse) s += mouseOff;
    // The kitty protocol keeps separate flag stacks for the main and the alternate screen, so the
    // pop in leaveModes has to precede exitAlternate.
    s += leaveModes(profile);
    s += profile.attributesOff;
    s += profile.cursorNormal;
    s += profile.exitAlternate;
    return s;
}

std::string withoutPadding(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, 2) == "$<") {
            std::size_t j = i + 2;
            bool digits = false;
            while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                                       text[j] == '*' || text[j] == '/')) {
                digits = digits || std::isdigit(static_cast<unsigned char>(text[j]));
                ++j;
            }
            if (digits && j < text.size() && text[j] == '>') {
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

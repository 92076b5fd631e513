// The input decoder. Bytes wait in `held` until they make a whole token: a control
// byte, one character of the locale's encoding, an escape sequence (a key, a mouse
// report, the start of a paste), or an Alt prefix with its key. A token cut off at
// the end of the bytes so far waits for more, or for the time-out, which settles
// it: a lone ESC is Esc; a truncated sequence is dropped, never typed. Outside a
// paste only one token can wait, so `held` stays short; a paste keeps at most
// maxPaste bytes.
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>

#include "platform/cp866.h"
#include "platform/key_sequences.h"

namespace {

constexpr char escByte = '\x1b';
constexpr std::string_view pasteEnd = "\x1b[201~";
constexpr int pasteStart = 200;
constexpr std::size_t maxPaste = 65536;  // pasted bytes kept; the rest is dropped
constexpr std::size_t maxSequence = 64;  // bytes of one sequence held back at most
constexpr int maxParameter = 1000000;    // larger parameters are cut to this
constexpr int kittyRelease = 3;          // kitty's event type for a key release

// What a decoding step took: the number of bytes, or needMore when the token runs
// on past the bytes so far.
constexpr std::size_t needMore = 0;

struct UserSequence {
    std::string bytes;
    KeyCode key;
    bool shift;
};

struct DecoderState {
    bool linuxConsole = false;
    EscapeReading escapes = EscapeReading::altPrefix;
    KeypadDigits keypadDigits = KeypadDigits::digits;
    bool (*numLockOn)() = nullptr;
    std::vector<UserSequence> userSequences;
    std::string held;           // bytes not yet decoded
    std::uint16_t buttons = 0;  // mouse buttons held, as the reports left them
    bool inPaste = false;
    std::string paste;      // the paste so far, in the locale's encoding
    bool skipping = false;  // inside an overlong sequence: its remaining bytes are dropped
};

enum class SequenceKind { csi, ss3, linuxFunction, x10Mouse };

// An escape sequence: ESC [ or ESC O, parameter bytes, intermediate bytes, final.
struct Sequence {
    SequenceKind kind = SequenceKind::csi;
    char privateMarker = 0;   // '<' '=' '>' '?' before the parameters
    std::string_view params;  // for the X10 mouse report, its three bytes
    std::string_view intermediates;
    char final = 0;
    std::size_t length = 0;  // bytes taken (complete) or dropped (invalid, overlong)
};

enum class Scan { complete, partial, invalid, overlong };

struct ScanResult {
    Scan scan;
    Sequence seq;
};

bool isParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }
bool isControlByte(std::uint8_t b) { return b < 0x20 || b == 0x7F; }
bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// bytes starts with ESC [ or ESC O.
ScanResult scanSequence(std::string_view bytes) {
    Sequence seq;
    bool csi = bytes[1] == '[';
    seq.kind = csi ? SequenceKind::csi : SequenceKind::ss3;
    if (bytes.size() < 3) return {Scan::partial, seq};
    if (csi && bytes[2] == '[') {
        // The Linux console's F1..F5: ESC [ [ A..E.
        seq.kind = SequenceKind::linuxFunction;
        if (bytes.size() < 4) return {Scan::partial, seq};
        seq.final = bytes[3];
        seq.length = isFinalByte(seq.final) ? 4 : 3;
        return {isFinalByte(seq.final) ? Scan::complete : Scan::invalid, seq};
    }
    if (csi && bytes[2] == 'M') {
        // The X10 mouse report: three raw bytes follow.
        seq.kind = SequenceKind::x10Mouse;
        if (bytes.size() < 6) return {Scan::partial, seq};
        seq.params = bytes.substr(3, 3);
        seq.length = 6;
        return {Scan::complete, seq};
    }
    std::size_t limit = std::min(bytes.size(), maxSequence);
    std::size_t i = 2;
    while (i < limit && isParameterByte(bytes[i])) ++i;
    seq.params = bytes.substr(2, i - 2);
    std::size_t intermediatesStart = i;
    // rxvt ends Shift+key sequences with '$' (ESC [ 2 $ is Shift+Ins), an
    // intermediate byte elsewhere.
    bool rxvtShift = false;
    while (i < limit && isIntermediateByte(bytes[i])) {
        if (bytes[i] == '$' && i == intermediatesStart && isDigits(seq.params)) {
            rxvtShift = true;
            break;
        }
        ++i;
    }
    seq.intermediates = bytes.substr(intermediatesStart, i - intermediatesStart);
    seq.length = i;
    if (i == limit) return {limit == maxSequence ? Scan::overlong : Scan::partial, seq};
    if (!rxvtShift && !isFinalByte(bytes[i])) return {Scan::invalid, seq};
    seq.final = bytes[i];
    seq.length = i + 1;
    if (!seq.params.empty() && seq.params.front() >= 0x3C) {
        seq.privateMarker = seq.params.front();
        seq.params.remove_prefix(1);
    }
    return {Scan::complete, seq};
}

// Up to four parameters with their first sub-parameter (kitty's event type).
struct Params {
    std::array<int, 4> value{};  // 0 when empty
    std::array<int, 4> sub{};
    std::size_t count = 0;
};

std::optional<Params> parseParams(std::string_view text) {
    Params p;
    if (text.empty()) return p;
    std::size_t index = 0;     // which parameter
    std::size_t subIndex = 0;  // 0: its value, 1: its first sub-parameter, ...
    p.count = 1;
    for (char c : text) {
        if (c == ';') {
            ++index;
            subIndex = 0;
            if (index < p.value.size()) p.count = index + 1;
        } else if (c == ':') {
            ++subIndex;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        } else if (index < p.value.size() && subIndex <= 1) {
            int& field = subIndex == 0 ? p.value[index] : p.sub[index];
            field = std::min(field * 10 + (c - '0'), maxParameter);
        }
    }
    return p;
}

// The modifier bits of an xterm or kitty modifier parameter; kitty's Caps Lock and
// Num Lock bits are masked off, and Super, Hyper and Meta ignored.
unsigned modifierBits(int param) {
    if (param < 1) return 0;
    return static_cast<unsigned>(param - 1) & ~0xC0u & (modifier::shift | modifier::alt | modifier::ctrl);
}

void emitKey(std::vector<Decoded>& out, KeyCode word, bool shift) {
    if (word == 0) return;
    Decoded d;
    d.event.kind = InputKind::key;
    d.event.key = word;
    d.event.shift = shift;
    out.push_back(d);
}

void emitTableKey(std::vector<Decoded>& out, const TableKey& k, unsigned modifiers) {
    modifiers |= k.modifiers;
    emitKey(out, keyWordFor(k.key, modifiers), (modifiers & modifier::shift) != 0);
}

void emitKind(std::vector<Decoded>& out, DecodedKind kind) {
    Decoded d;
    d.kind = kind;
    out.push_back(d);
}

// A control byte; with Alt only Ctrl+C and Ctrl+Z keep their meaning.
void emitControl(std::vector<Decoded>& out, std::uint8_t byte, bool alt) {
    ControlKey c = controlKey(byte);
    switch (c.action) {
        case ControlAction::none: break;
        case ControlAction::key:
            if (!alt) emitKey(out, c.word, false);
            break;
        case ControlAction::interrupt: emitKind(out, DecodedKind::interrupt); break;
        case ControlAction::suspend: emitKind(out, DecodedKind::suspend); break;
    }
}

// A typed character: its code page 866 byte with scan code 0, Space with its own
// scan code. Characters outside code page 866, and those that land on its control
// bytes (the PC glyphs), are dropped.
void emitText(std::vector<Decoded>& out, char32_t ch) {
    int byte = unicodeToCp866(ch);
    if (byte < 0 || isControlByte(static_cast<std::uint8_t>(byte))) return;
    emitKey(out, byte == ' ' ? key::space : typedChar(static_cast<unsigned char>(byte)), false);
}

// kitty's ESC [ code ; modifiers u, and xterm's ESC [ 27 ; modifiers ; code ~.
void emitKittyKey(std::vector<Decoded>& out, int code, int modifierParam, unsigned prefix) {
    unsigned mods = modifierBits(modifierParam) | prefix;
    bool shift = (mods & modifier::shift) != 0;
    if (code == kittyPauseCode) {
        if (mods & modifier::ctrl) emitKind(out, DecodedKind::interrupt);
        return;
    }
    if (const TableKey* k = findKittyKey(code)) {
        emitTableKey(out, *k, mods);
        return;
    }
    if (mods & modifier::ctrl) {
        // Ctrl with a character: what a terminal without the protocol sends for it.
        if (code < 0x40 || code > 0x7E) return;
        auto control = static_cast<std::uint8_t>(code & 0x1F);
        if (control == 0x1B) {
            if (!(mods & modifier::alt)) emitKey(out, ctrlLeftBracket, shift);
        } else {
            emitControl(out, control, (mods & modifier::alt) != 0);
        }
        return;
    }
    if (mods & modifier::alt) return;  // Alt with a character: no command uses it
    emitText(out, static_cast<char32_t>(code));
}

void emitMouse(DecoderState& s, std::vector<Decoded>& out, int code, int x, int y, bool release, bool sgr) {
    constexpr std::uint16_t buttonBits[] = {1, 4, 2};  // reported left, middle, right
    if (code < 0 || (code & 128)) return;              // buttons 8-11
    Decoded d;
    d.event.kind = InputKind::mouse;
    d.event.shift = (code & 4) != 0;
    d.event.mouse.column = x - 1;
    d.event.mouse.row = y - 1;
    int button = code & 3;
    if (code & 64) {
        if (button > 1) return;  // sideways wheel
        d.event.mouse.wheel = button == 0 ? -1 : 1;
    } else if (code & 32) {
        // Motion: the position moves, the buttons stay as they are.
    } else if (button == 3) {
        if (!sgr) s.buttons = 0;  // the X10 release does not say which button
    } else if (release) {
        s.buttons = static_cast<std::uint16_t>(s.buttons & ~buttonBits[button]);
    } else {
        s.buttons = static_cast<std::uint16_t>(s.buttons | buttonBits[button]);
    }
    d.event.mouse.buttons = s.buttons;
    out.push_back(d);
}

unsigned finalModifiers(char final) {
    switch (final) {
        case '^': return modifier::ctrl;
        case '$': return modifier::shift;
        case '@': return modifier::ctrl | modifier::shift;
        default: return 0;
    }
}

void actCsi(DecoderState& s, const Sequence& seq, std::vector<Decoded>& out, unsigned prefix) {
    std::optional<Params> p = parseParams(seq.params);
    if (!p) return;
    if (seq.privateMarker == '<') {
        if ((seq.final == 'M' || seq.final == 'm') && p->count == 3)
            emitMouse(s, out, p->value[0], p->value[1], p->value[2], seq.final == 'm', true);
        return;
    }
    // Replies to queries and sequences of no key: swallowed.
    if (seq.privateMarker || !seq.intermediates.empty()) return;
    if (p->sub[1] == kittyRelease) return;  // kitty reports releases only when asked; never a key
    switch (seq.final) {
        case '~':
            if (p->value[0] == pasteStart && p->count == 1) {
                s.inPaste = true;
                s.paste.clear();
                return;
            }
            if (p->value[0] == 27 && p->count == 3) {
                emitKittyKey(out, p->value[2], p->value[1], prefix);
                return;
            }
            [[fallthrough]];
        case '^':
        case '$':
        case '@':
            if (const TableKey* k = findTildeKey(p->value[0], s.linuxConsole))
                emitTableKey(out, *k, modifierBits(p->value[1]) | finalModifiers(seq.final) | prefix);
            return;
        case 'u': emitKittyKey(out, p->value[0], p->value[1], prefix); return;
        default:
            if (const TableKey* k = findCsiFinalKey(seq.final))
                emitTableKey(out, *k, modifierBits(p->value[1]) | prefix);
            return;
    }
}

// The digit, or the key it is with Num Lock off, as the terminal means it.
void emitKeypadDigit(const DecoderState& s, std::vector<Decoded>& out, const KeypadDigitKey& k, unsigned modifiers) {
    const bool navigation = s.keypadDigits == KeypadDigits::navigation ||
                            (s.keypadDigits == KeypadDigits::numLockLed && s.numLockOn != nullptr && !s.numLockOn());
    const KeyCode word = keyWordFor(navigation ? k.numLockOff : k.digit, modifiers);
    if (word == 0) return;
    emitKey(out, word, (modifiers & modifier::shift) != 0);
}

void actSs3(const DecoderState& s, const Sequence& seq, std::vector<Decoded>& out, unsigned prefix) {
    std::optional<Params> p = parseParams(seq.params);
    if (!p || seq.privateMarker || !seq.intermediates.empty()) return;
    // konsole sends the modifier alone (ESC O 3 Q is Alt+F2).
    int modifierParam = p->count >= 2 ? p->value[1] : p->count == 1 ? p->value[0] : 1;
    unsigned modifiers = modifierBits(modifierParam) | prefix;
    if (const TableKey* k = findSs3Key(seq.final, s.linuxConsole))
        emitTableKey(out, *k, modifiers);
    else if (const KeypadDigitKey* digit = findKeypadDigitKey(seq.final))
        emitKeypadDigit(s, out, *digit, modifiers);
}

void actSequence(DecoderState& s, const Sequence& seq, std::vector<Decoded>& out, bool altPrefix) {
    unsigned prefix = altPrefix ? modifier::alt : 0;
    switch (seq.kind) {
        case SequenceKind::csi: actCsi(s, seq, out, prefix); break;
        case SequenceKind::ss3: actSs3(s, seq, out, prefix); break;
        case SequenceKind::linuxFunction:
            if (const TableKey* k = findLinuxFunctionKey(seq.final)) emitTableKey(out, *k, prefix);
            break;
        case SequenceKind::x10Mouse: {
            auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(seq.params[i]) - 32; };
            emitMouse(s, out, byte(0), byte(1), byte(2), false, false);
            break;
        }
    }
}

struct UserMatch {
    const UserSequence* sequence = nullptr;  // the longest one the bytes start with
    bool longer = false;                     // the bytes are the start of a longer one
};

UserMatch matchUserSequence(const DecoderState& s, std::string_view bytes) {
    UserMatch m;
    for (const UserSequence& u : s.userSequences) {
        if (u.bytes.size() > bytes.size()) {
            if (std::string_view(u.bytes).starts_with(bytes)) m.longer = true;
        } else if (bytes.starts_with(u.bytes) && (!m.sequence || u.bytes.size() > m.sequence->bytes.size())) {
            m.sequence = &u;
        }
    }
    return m;
}

// One character of the locale's encoding; typed unless it follows an Alt prefix.
std::size_t decodeText(std::string_view bytes, std::vector<Decoded>& out, bool settle, bool alt) {
    wchar_t ch = 0;
    std::mbstate_t state{};
    std::size_t n = std::mbrtowc(&ch, bytes.data(), bytes.size(), &state);
    if (n == static_cast<std::size_t>(-2)) return settle ? bytes.size() : needMore;
    if (n == static_cast<std::size_t>(-1)) return 1;  // not a character here: dropped
    if (!alt) emitText(out, static_cast<char32_t>(ch));
    return std::max<std::size_t>(n, 1);
}

std::size_t decodeSequence(DecoderState& s, std::string_view bytes, std::vector<Decoded>& out, bool settle,
                           bool altPrefix) {
    ScanResult r = scanSequence(bytes);
    switch (r.scan) {
        case Scan::complete: actSequence(s, r.seq, out, altPrefix); return r.seq.length;
        case Scan::partial: return settle ? bytes.size() : needMore;  // settled: a truncated sequence, dropped
        case Scan::invalid: return r.seq.length;                      // the byte that broke it is decoded on its own
        case Scan::overlong: s.skipping = true; return r.seq.length;
    }
    return bytes.size();
}

// Whether a sequence can be the key of an Alt prefix: a plain key's, with no
// modifiers of its own. A modified key, a kitty key, a mouse report or the start
// of a paste after ESC means that ESC was an Esc typed just before it.
bool takesAltPrefix(const Sequence& seq) {
    if (seq.kind == SequenceKind::x10Mouse || seq.privateMarker || !seq.intermediates.empty()) return false;
    if (seq.kind == SequenceKind::linuxFunction) return true;
    if (seq.kind == SequenceKind::csi && seq.final == 'u') return false;
    std::optional<Params> p = parseParams(seq.params);
    if (!p) return false;
    if (seq.kind == SequenceKind::csi && seq.final == '~' && p->value[0] == pasteStart) return false;
    int modifierParam = 1;
    if (p->count >= 2)
        modifierParam = p->value[1];
    else if (seq.kind == SequenceKind::ss3 && p->count == 1)
        modifierParam = p->value[0];  // konsole's ESC O 3 Q
    return modifierParam <= 1;
}

// ESC ESC: Alt with the key whose sequence follows (rxvt's Alt+F2 is ESC ESC [ 1 2 ~);
// otherwise the first ESC is an Esc key of its own.
std::size_t decodeAltSequence(DecoderState& s, std::string_view bytes, std::vector<Decoded>& out, bool settle) {
    std::string_view rest = bytes.substr(1);
    UserMatch um = matchUserSequence(s, rest);
    if (um.longer && !settle) return needMore;
    if (um.sequence) {
        emitKey(out, altWordFor(um.sequence->key), um.sequence->shift);
        return 1 + um.sequence->bytes.size();
    }
    if (rest.size() == 1 && !settle) return needMore;
    if (rest.size() >= 2 && (rest[1] == '[' || rest[1] == 'O')) {
        ScanResult r = scanSequence(rest);
        if (r.scan == Scan::complete && takesAltPrefix(r.seq)) {
            actSequence(s, r.seq, out, true);
            return 1 + r.seq.length;
        }
        if (r.scan == Scan::partial && !settle) return needMore;
    }
    emitKey(out, key::esc, false);
    return 1;
}

std::size_t decodeEscape(DecoderState& s, std::string_view bytes, std::vector<Decoded>& out, bool settle) {
    if (bytes.size() == 1) {
        if (!settle) return needMore;
        emitKey(out, key::esc, false);
        return 1;
    }
    char second = bytes[1];
    if (second == '[' || second == 'O') return decodeSequence(s, bytes, out, settle, false);
    if (s.escapes == EscapeReading::alone) {
        emitKey(out, key::esc, false);
        return 1;
    }
    if (second == escByte) return decodeAltSequence(s, bytes, out, settle);
    auto b = static_cast<std::uint8_t>(second);
    if (isControlByte(b)) {
        emitControl(out, b, true);
        return 2;
    }
    // Alt with a character: no command uses it, and it must not act as Esc.
    std::size_t n = decodeText(bytes.substr(1), out, settle, true);
    return n == needMore ? needMore : n + 1;
}

// One token at the start of bytes: the bytes it took, or needMore. Settling, it
// takes at least one byte.
std::size_t decodeToken(DecoderState& s, std::string_view bytes, std::vector<Decoded>& out, bool settle) {
    UserMatch um = matchUserSequence(s, bytes);
    if (um.longer && !settle) return needMore;
    if (um.sequence) {
        emitKey(out, um.sequence->key, um.sequence->shift);
        return um.sequence->bytes.size();
    }
    auto first = static_cast<std::uint8_t>(bytes[0]);
    if (first == escByte) return decodeEscape(s, bytes, out, settle);
    if (isControlByte(first)) {
        emitControl(out, first, false);
        return 1;
    }
    return decodeText(bytes, out, settle, false);
}

// Pasted lines as one line: a pasted line end must never act as Enter, so each
// line break between the lines (CR LF, CR or LF) becomes a blank, those before
// the first line and after the last go, and so does every other control
// character.
std::string pastedLine(std::string_view text) {
    auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && lineBreak(text[first])) ++first;
    while (last > first && lineBreak(text[last - 1])) --last;
    std::string line;
    for (std::size_t i = first; i < last; ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < last && text[i + 1] == '\n') continue;  // CR LF is one line break
        if (lineBreak(c))
            line += ' ';
        else if (!isControlByte(static_cast<std::uint8_t>(c)))
            line += c;
    }
    return line;
}

void finishPaste(DecoderState& s, std::vector<Decoded>& out) {
    s.inPaste = false;
    std::string text = pastedLine(localeToCp866(s.paste));
    s.paste.clear();
    if (text.empty()) return;
    Decoded d;
    d.event.kind = InputKind::paste;
    d.event.text = std::move(text);
    out.push_back(std::move(d));
}

// Inside a paste: up to its end marker. A possible start of the marker at the end
// of the bytes waits.
std::size_t takePaste(DecoderState& s, std::string_view bytes, std::vector<Decoded>& out) {
    auto keep = [&](std::string_view body) {
        s.paste.append(body.substr(0, std::min(body.size(), maxPaste - s.paste.size())));
    };
    std::size_t end = bytes.find(pasteEnd);
    if (end != std::string_view::npos) {
        keep(bytes.substr(0, end));
        finishPaste(s, out);
        return end + pasteEnd.size();
    }
    std::size_t wait = 0;
    for (std::size_t k = std::min(bytes.size(), pasteEnd.size() - 1); k > 0; --k) {
        if (bytes.ends_with(pasteEnd.substr(0, k))) {
            wait = k;
            break;
        }
    }
    keep(bytes.substr(0, bytes.size() - wait));
    return bytes.size() - wait;
}

// The rest of an overlong sequence: parameter and intermediate bytes, then its final.
std::size_t skipSequence(DecoderState& s, std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && (isParameterByte(bytes[i]) || isIntermediateByte(bytes[i]))) ++i;
    if (i < bytes.size()) {
        s.skipping = false;
        if (isFinalByte(bytes[i])) ++i;
    }
    return i;
}

void decodeHeld(DecoderState& s, std::vector<Decoded>& out, bool settle) {
    std::size_t pos = 0;
    while (pos < s.held.size()) {
        std::string_view rest = std::string_view(s.held).substr(pos);
        std::size_t n = 0;
        if (s.inPaste) {
            n = takePaste(s, rest, out);
            if (n == needMore) break;
        } else if (s.skipping) {
            n = skipSequence(s, rest);
        } else {
            n = decodeToken(s, rest, out, settle);
            if (n == needMore) break;
        }
        pos += n;
    }
    s.held.erase(0, pos);
}

}  // namespace

struct KeyDecoder::Impl {
    DecoderState state;
};

KeyDecoder::KeyDecoder(KeyDecoder&&) noexcept = default;
KeyDecoder& KeyDecoder::operator=(KeyDecoder&&) noexcept = default;
KeyDecoder::~KeyDecoder() = default;

KeyDecoder::KeyDecoder(bool linuxConsole, EscapeReading escapes, KeypadDigits keypadDigits, bool (*numLockOn)())
    : impl_(std::make_unique<Impl>()) {
    impl_->state.linuxConsole = linuxConsole;
    impl_->state.escapes = escapes;
    impl_->state.keypadDigits = keypadDigits;
    impl_->state.numLockOn = numLockOn;
}

void KeyDecoder::addSequence(std::string bytes, KeyCode key, bool shift) {
    if (bytes.empty()) return;
    auto& user = impl_->state.userSequences;
    std::erase_if(user, [&](const UserSequence& u) { return u.bytes == bytes; });
    user.push_back({std::move(bytes), key, shift});
}

void KeyDecoder::feed(std::string_view bytes, std::vector<Decoded>& out) {
    impl_->state.held.append(bytes);
    decodeHeld(impl_->state, out, false);
}

void KeyDecoder::timeout(std::vector<Decoded>& out, std::chrono::milliseconds quiet) {
    DecoderState& s = impl_->state;
    if (s.inPaste) {
        if (quiet < pasteStall) return;  // a slow paste goes on
        // What waited as a possible start of the end marker was pasted too.
        s.paste.append(s.held.substr(0, maxPaste - std::min(maxPaste, s.paste.size())));
        s.held.clear();
        finishPaste(s, out);
        return;
    }
    s.skipping = false;
    decodeHeld(s, out, true);
}

void KeyDecoder::releaseMouseButtons() { impl_->state.buttons = 0; }

bool KeyDecoder::pending() const {
    const DecoderState& s = impl_->state;
    return !s.inPaste && (!s.held.empty() || s.skipping);
}

bool KeyDecoder::pasting() const { return impl_->state.inPaste; }

std::optional<std::chrono::milliseconds> KeyDecoder::quietToSettle() const {
    if (pasting()) return pasteStall;
    if (pending()) return escapeWait;
    return std::nullopt;
}

// The decoder's tables. Each row names a key of the KeyWords below; a key's words
// are the PC's (scan code high, character low), so a combination no command uses
// (Ctrl+Up 0x8D00, Alt+Left 0x9B00) still arrives as itself and does nothing.
#include "platform/key_sequences.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

namespace keys {
constexpr KeyWords up{0x4800, 0x4800, 0x8D00, 0x9800};
constexpr KeyWords down{0x5000, 0x5000, 0x9100, 0xA000};
constexpr KeyWords left{0x4B00, 0x4B00, 0x7300, 0x9B00};
constexpr KeyWords right{0x4D00, 0x4D00, 0x7400, 0x9D00};
constexpr KeyWords home{0x4700, 0x4700, 0x8400, 0x9700};  // Ctrl+Home: Ctrl+PgUp's word
constexpr KeyWords end{0x4F00, 0x4F00, 0x7500, 0x9F00};
constexpr KeyWords pgUp{0x4900, 0x4900, 0x8400, 0x9900};
constexpr KeyWords pgDn{0x5100, 0x5100, 0x7600, 0xA100};
constexpr KeyWords ins{0x5200, 0x5230, 0x9200, 0x9200};  // Shift: paste; Alt: Ctrl+Ins's word
constexpr KeyWords del{0x5300, 0x5300, 0x9300, 0xA300};
constexpr KeyWords tab{0x0F09, 0x0F00, 0x9400, 0xA500};
constexpr KeyWords enter{0x1C0D, 0x1C0D, 0x1C0A, 0x1C00};
constexpr KeyWords backspace{0x0E08, 0x0E08, 0x0E7F, 0x0E00};
constexpr KeyWords esc{0x011B, 0x011B, 0x011B, 0x0100};
constexpr KeyWords keypadEnter{0xE00D, 0xE00D, 0xE00A, 0xA600};
constexpr KeyWords keypadMinus{0x4A2D, 0x4A2D, 0x8E00, 0x4A00};
constexpr KeyWords keypadStar{0x372A, 0x372A, 0x9600, 0x3700};
constexpr KeyWords f1{0x3B00, 0x5400, 0x5E00, 0x6800};
constexpr KeyWords f2{0x3C00, 0x6900, 0x5F00, 0x6900};  // Shift+F2: Alt+F2's word
constexpr KeyWords f3{0x3D00, 0x5600, 0x6000, 0x6A00};
constexpr KeyWords f4{0x3E00, 0x5700, 0x6100, 0x6B00};
constexpr KeyWords f5{0x3F00, 0x5800, 0x6200, 0x6C00};
constexpr KeyWords f6{0x4000, 0x5900, 0x6300, 0x6D00};
constexpr KeyWords f7{0x4100, 0x5A00, 0x6400, 0x6E00};
constexpr KeyWords f8{0x6E00, 0x6400, 0x6500, 0x6F00};  // F8: Alt+F7's word; Shift+F8: Ctrl+F7's
constexpr KeyWords f9{0x4300, 0x5C00, 0x6600, 0x7000};
constexpr KeyWords f10{0x4400, 0x5D00, 0x6700, 0x7100};
constexpr KeyWords f11{0x8500, 0x8700, 0x8900, 0x8B00};
constexpr KeyWords f12{0x8600, 0x8800, 0x8A00, 0x8C00};
constexpr KeyWords nothing{};  // a key the program has no use for, swallowed

// A keypad key that types its character, as the keypad digits do.
constexpr KeyWords typing(char c) {
    auto word = typedChar(static_cast<unsigned char>(c));
    return {word, word, 0, 0};
}
}  // namespace keys

// The keys altWordFor knows, by their plain word.
// clang-format off
constexpr std::array NamedKeys = {
    keys::up,  keys::down, keys::left, keys::right,     keys::home,        keys::end,         keys::pgUp,
    keys::pgDn, keys::ins, keys::del,  keys::tab,       keys::enter,       keys::backspace,   keys::esc,
    keys::keypadEnter, keys::keypadMinus, keys::keypadStar, keys::f1, keys::f2, keys::f3, keys::f4,
    keys::f5,  keys::f6,   keys::f7,   keys::f8,        keys::f9,          keys::f10,         keys::f11,
    keys::f12,
};

template <typename Code>
struct Row {
    Code code;
    TableKey key;
};

using namespace modifier;

// ESC [ n ~: xterm, VTE, konsole, tmux, screen, rxvt, the Linux console, kitty.
constexpr Row<int> TildeTable[] = {
    {1, {keys::home}},  {2, {keys::ins}},   {3, {keys::del}},   {4, {keys::end}},  {5, {keys::pgUp}},
    {6, {keys::pgDn}},  {7, {keys::home}},  {8, {keys::end}},   {11, {keys::f1}},  {12, {keys::f2}},
    {13, {keys::f3}},   {14, {keys::f4}},   {15, {keys::f5}},   {17, {keys::f6}},  {18, {keys::f7}},
    {19, {keys::f8}},   {20, {keys::f9}},   {21, {keys::f10}},
    // rxvt's Shift+F1 and Shift+F2 send these too; F11 and F12 are taken.
    {23, {keys::f11}},  {24, {keys::f12}},
};

// rxvt's F13..F20: Shift+F3..F10.
constexpr Row<int> RxvtShiftedTable[] = {
    {25, {keys::f3, shift}}, {26, {keys::f4, shift}}, {28, {keys::f5, shift}},  {29, {keys::f6, shift}},
    {31, {keys::f7, shift}}, {32, {keys::f8, shift}}, {33, {keys::f9, shift}},  {34, {keys::f10, shift}},
};

// The Linux console with the keymaps of kbd and console-setup: F13..F20 are
// Shift+F1..F8 (Shift+F7 is ESC [ 33 ~).
constexpr Row<int> LinuxShiftedTable[] = {
    {25, {keys::f1, shift}}, {26, {keys::f2, shift}}, {28, {keys::f3, shift}}, {29, {keys::f4, shift}},
    {31, {keys::f5, shift}}, {32, {keys::f6, shift}}, {33, {keys::f7, shift}}, {34, {keys::f8, shift}},
};

// ESC [ <final>: xterm's cursor keys, Home, End and F1-F4 (with "1;m" for the
// modifiers), Shift+Tab, and rxvt's shifted arrows.
constexpr Row<char> CsiFinalTable[] = {
    {'A', {keys::up}},           {'B', {keys::down}},         {'C', {keys::right}},
    {'D', {keys::left}},         {'H', {keys::home}},         {'F', {keys::end}},
    {'P', {keys::f1}},           {'Q', {keys::f2}},           {'R', {keys::f3}},
    {'S', {keys::f4}},           {'Z', {keys::tab, shift}},   {'a', {keys::up, shift}},
    {'b', {keys::down, shift}},  {'c', {keys::right, shift}}, {'d', {keys::left, shift}},
};

constexpr Row<char> LinuxFunctionTable[] = {
    {'A', {keys::f1}}, {'B', {keys::f2}}, {'C', {keys::f3}}, {'D', {keys::f4}}, {'E', {keys::f5}},
};

// ESC O <final>: application cursor keys, F1-F4, rxvt's Ctrl+arrows and the
// application keypad of xterm, VTE and rxvt (its digits have a table of their own).
constexpr Row<char> Ss3Table[] = {
    {'A', {keys::up}},          {'B', {keys::down}},         {'C', {keys::right}},
    {'D', {keys::left}},        {'H', {keys::home}},         {'F', {keys::end}},
    {'P', {keys::f1}},          {'Q', {keys::f2}},           {'R', {keys::f3}},
    {'S', {keys::f4}},          {'a', {keys::up, ctrl}},     {'b', {keys::down, ctrl}},
    {'c', {keys::right, ctrl}}, {'d', {keys::left, ctrl}},   {'M', {keys::keypadEnter}},
    {'m', {keys::keypadMinus}}, {'j', {keys::keypadStar}},   {'k', {keys::typing('+')}},
    {'o', {keys::typing('/')}}, {'l', {keys::typing(',')}},  {'X', {keys::typing('=')}},
};

// ESC O <final> of the keypad's digits and point, the same on every terminal that
// sends them. The keypad 0 types a plain 0: its PC word with Num Lock on is the
// paste word, which would paste in a prompt.
struct KeypadDigitRow {
    char code;
    KeypadDigitKey key;
};
constexpr KeypadDigitRow KeypadDigitTable[] = {
    {'p', {keys::typing('0'), keys::ins}},   {'q', {keys::typing('1'), keys::end}},
    {'r', {keys::typing('2'), keys::down}},  {'s', {keys::typing('3'), keys::pgDn}},
    {'t', {keys::typing('4'), keys::left}},  {'u', {keys::typing('5'), keys::nothing}},
    {'v', {keys::typing('6'), keys::right}}, {'w', {keys::typing('7'), keys::home}},
    {'x', {keys::typing('8'), keys::up}},    {'y', {keys::typing('9'), keys::pgUp}},
    {'n', {keys::typing('.'), keys::del}},
};

// The Linux console's application keypad, where it differs (F1-F4 are ESC [ [ A..D
// there; ESC O P is Num Lock).
constexpr Row<char> LinuxSs3Table[] = {
    {'P', {keys::nothing}},     {'Q', {keys::typing('/')}}, {'R', {keys::keypadStar}},
    {'S', {keys::keypadMinus}}, {'l', {keys::typing('+')}},
};

// ESC [ <code> u of the kitty keyboard protocol, for the keys that are not text.
constexpr Row<int> KittyTable[] = {
    {27, {keys::esc}},
    {13, {keys::enter}},
    {9, {keys::tab}},
    {127, {keys::backspace}},
    {57399, {keys::typing('0')}},
    {57400, {keys::typing('1')}},
    {57401, {keys::typing('2')}},
    {57402, {keys::typing('3')}},
    {57403, {keys::typing('4')}},
    {57404, {keys::typing('5')}},
    {57405, {keys::typing('6')}},
    {57406, {keys::typing('7')}},
    {57407, {keys::typing('8')}},
    {57408, {keys::typing('9')}},
    {57409, {keys::typing('.')}},
    {57410, {keys::typing('/')}},
    {57411, {keys::keypadStar}},
    {57412, {keys::keypadMinus}},
    {57413, {keys::typing('+')}},
    {57414, {keys::keypadEnter}},
    {57415, {keys::typing('=')}},
    {57416, {keys::typing(',')}},
    {57417, {keys::left}},
    {57418, {keys::right}},
    {57419, {keys::up}},
    {57420, {keys::down}},
    {57421, {keys::pgUp}},
    {57422, {keys::pgDn}},
    {57423, {keys::home}},
    {57424, {keys::end}},
    {57425, {keys::ins}},
    {57426, {keys::del}},
};

// The control bytes with a meaning of their own; the others arrive as the control
// character with scan code 0, which no command uses. ESC never comes here: it is
// Esc, or the start of a sequence or an Alt prefix.
struct ControlRow {
    std::uint8_t byte;
    ControlKey key;
};
constexpr ControlRow ControlTable[] = {
    {0x00, {ControlAction::none}},
    {0x03, {ControlAction::interrupt}},
    {0x08, {ControlAction::key, key::backspace}},
    {0x09, {ControlAction::key, key::tab}},
    {0x0A, {ControlAction::key, key::keypadEnter}},  // Ctrl+J; tmux sends it for keypad Enter
    {0x0D, {ControlAction::key, key::enter}},
    {0x16, {ControlAction::key, key::paste}},  // Ctrl+V: terminals keep Shift+Ins for themselves
    {0x1A, {ControlAction::suspend}},
    {0x7F, {ControlAction::key, key::backspace}},
};
// clang-format on

template <typename R, std::size_t N, typename Code>
const decltype(R::key)* find(const R (&table)[N], Code code) {
    auto it = std::find_if(std::begin(table), std::end(table), [code](const R& r) { return r.code == code; });
    return it == std::end(table) ? nullptr : &it->key;
}

}  // namespace

KeyCode keyWordFor(const KeyWords& key, unsigned modifiers) {
    if (modifiers & modifier::alt) return key.alt;
    if (modifiers & modifier::ctrl) return key.ctrl;
    if (modifiers & modifier::shift) return key.shift;
    return key.plain;
}

const TableKey* findTildeKey(int number, bool linuxConsole) {
    if (const TableKey* k = find(linuxConsole ? LinuxShiftedTable : RxvtShiftedTable, number)) return k;
    return find(TildeTable, number);
}

const TableKey* findCsiFinalKey(char final) { return find(CsiFinalTable, final); }

const TableKey* findLinuxFunctionKey(char final) { return find(LinuxFunctionTable, final); }

const TableKey* findSs3Key(char final, bool linuxConsole) {
    if (linuxConsole) {
        if (const TableKey* k = find(LinuxSs3Table, final)) return k;
    }
    return find(Ss3Table, final);
}

const KeypadDigitKey* findKeypadDigitKey(char final) { return find(KeypadDigitTable, final); }

const TableKey* findKittyKey(int code) { return find(KittyTable, code); }

ControlKey controlKey(std::uint8_t byte) {
    auto it = std::find_if(std::begin(ControlTable), std::end(ControlTable),
                           [byte](const ControlRow& r) { return r.byte == byte; });
    if (it != std::end(ControlTable)) return it->key;
    return {ControlAction::key, typedChar(byte)};
}

KeyCode altWordFor(KeyCode word) {
    auto it = std::find_if(NamedKeys.begin(), NamedKeys.end(), [word](const KeyWords& k) { return k.plain == word; });
    return it == NamedKeys.end() ? 0 : it->alt;
}

// The line editor: prompt, working text with the completion hint behind it, and a
// key table. The caller's text changes only when the edit is accepted with Enter.
//
// The field occupies the row of the text cursor from just after the prompt to
// column 79; column 80 is only ever cleared, so no write wraps into the rows
// below. When text and hint do not fit, the field scrolls sideways so that the
// cursor stays on the row. Control bytes in the text are shown as '?' and kept.
// Text pasted through the terminal is typed: each character as a character key,
// so a paste as the first key replaces the highlighted text as typing would.
#include "screen/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/key_code.h"
#include "text/type_name.h"

namespace {

constexpr std::uint8_t promptAttr = 0x0F;
constexpr std::uint8_t firstKeyAttr = 0x70;
constexpr std::uint8_t textAttr = 0x07;
constexpr std::uint8_t hintAttr = 0x06;

constexpr int lastFieldColumn = TextScreen::columns - 1;
// A longer prompt is cut, so that the field keeps at least 40 columns.
constexpr std::size_t promptRoom = 38;

struct EditSession {
    LineEditorState& state;
    Text text;
    Text hint;
    int maxLen;
    bool firstKey = true;
};

// Where the field is drawn: offset is the first character of text + hint shown.
struct FieldPlace {
    int row;
    int startColumn;
    int offset = 0;
};

void pasteClipboard(EditSession& s) { s.text = s.state.clipboard; }
void copyToClipboard(EditSession& s) { s.state.clipboard = s.text; }

void acceptHintFor(EditSession& s) { acceptHint(s.text, s.hint.view(), s.maxLen); }

void moveLeft(EditSession& s) {
    acceptHintFor(s);
    if (s.state.editPos > 0) --s.state.editPos;
}

void moveRight(EditSession& s) {
    acceptHintFor(s);
    if (s.state.editPos < static_cast<int>(s.text.size())) ++s.state.editPos;
}

void moveHome(EditSession& s) {
    acceptHintFor(s);
    s.state.editPos = 0;
}

void moveEnd(EditSession& s) {
    acceptHintFor(s);
    s.state.editPos = static_cast<int>(s.text.size());
}

void deleteLeft(EditSession& s) {
    if (s.state.editPos == 0) return;
    s.text.erase(static_cast<std::size_t>(s.state.editPos));
    --s.state.editPos;
}

void deleteUnder(EditSession& s) {
    if (s.state.editPos < static_cast<int>(s.text.size())) s.text.erase(static_cast<std::size_t>(s.state.editPos) + 1);
}

struct EditKey {
    KeyCode key;
    void (*run)(EditSession&);
};

// Tested in this order; every other key is a character key.
constexpr std::array<EditKey, 8> LineEditorKeyTable = {{
    {key::paste, pasteClipboard},
    {key::ctrlIns, copyToClipboard},
    {key::left, moveLeft},
    {key::right, moveRight},
    {key::home, moveHome},
    {key::end, moveEnd},
    {key::backspace, deleteLeft},
    {key::del, deleteUnder},
}};

void typeChar(EditSession& s, char c) {
    if (s.state.editPos == s.maxLen || static_cast<std::uint8_t>(c) < 0x20) return;
    if (s.firstKey) {
        s.text.assign(std::string_view(&c, 1));
        s.state.editPos = 1;
    } else if (static_cast<int>(s.text.size()) < s.maxLen) {
        ++s.state.editPos;
        s.text.insert(static_cast<std::size_t>(s.state.editPos), c);
    }
}

void handleKey(EditSession& s, KeyCode k) {
    const auto* entry = std::find_if(LineEditorKeyTable.begin(), LineEditorKeyTable.end(),
                                     [k](const EditKey& e) { return e.key == k; });
    if (entry != LineEditorKeyTable.end()) {
        entry->run(s);
    } else {
        typeChar(s, static_cast<char>(keyChar(k)));
    }
}

void typeText(EditSession& s, std::string_view cp866) {
    for (char c : cp866) {
        typeChar(s, c);
        s.firstKey = false;
    }
}

// Shifts the shown part so that the cursor stays within the row and the row
// stays filled when the end of the text comes into view.
void placeCursor(FieldPlace& place, const EditSession& s) {
    const int room = lastFieldColumn - place.startColumn;
    const int editPos = s.state.editPos;
    const int end = std::max(static_cast<int>(s.text.size() + s.hint.size()), editPos);
    place.offset = std::clamp(place.offset, editPos - room, editPos);
    place.offset = std::max(0, std::min(place.offset, end - room));
}

void drawField(TextScreen& screen, const EditSession& s, FieldPlace& place) {
    placeCursor(place, s);
    screen.moveCursor(place.startColumn, place.row);
    const std::size_t textLength = s.text.size();
    const std::size_t end = textLength + s.hint.size();
    const auto width = static_cast<std::size_t>(lastFieldColumn - place.startColumn + 1);
    const auto first = static_cast<std::size_t>(place.offset);
    for (std::size_t i = first; i < end && i < first + width; ++i) {
        const bool inText = i < textLength;
        screen.setAttribute(inText ? (s.firstKey ? firstKeyAttr : textAttr) : hintAttr);
        const char c = inText ? s.text.at(i + 1) : s.hint.at(i - textLength + 1);
        screen.writeChar(shownChar(static_cast<std::uint8_t>(c)));
    }
    screen.setAttribute(hintAttr);
    screen.clearToEndOfRow();
    screen.moveCursor(place.startColumn + s.state.editPos - place.offset, place.row);
}

void storeAccepted(TextRef target, const EditSession& s) {
    Text stored = s.text;
    while (!stored.empty() && stored.at(stored.size()) == ' ') stored.truncate(stored.size() - 1);
    stored.append(s.hint.view());
    target.storeCleared(stored.view().substr(0, static_cast<std::size_t>(s.maxLen)));
}

}  // namespace

bool editLine(LineEditorState& state, TextScreen& screen, Console& console, TextRef target, std::string_view prompt,
              int maxLen) {
    screen.setAttribute(promptAttr);
    screen.clearToEndOfRow();
    screen.writeChar('\r');
    writeShown(screen, prompt.substr(0, promptRoom));
    screen.write(": ");
    FieldPlace place{screen.cursorRow(), screen.cursorColumn()};

    EditSession s{state, Text(target.view()), Text(), maxLen};
    s.state.editPos = std::min(s.state.editPos, static_cast<int>(s.text.size()));

    bool accepted = false;
    for (;;) {
        s.hint = completeTypeName(s.text.view());
        drawField(screen, s, place);
        screen.cursorShown = true;
        console.present(screen);
        const auto event = console.nextEvent(-1);
        // The mouse is not reported while editing; a stray report is no key.
        if (!event || event->kind == InputKind::mouse) continue;
        if (event->kind == InputKind::paste) {
            typeText(s, event->text);
            s.firstKey = false;
            continue;
        }
        handleKey(s, event->key);
        s.firstKey = false;
        const std::uint8_t c = keyChar(event->key);
        if (c == enterChar || c == escChar) {
            accepted = c == enterChar;
            break;
        }
    }
    if (accepted) storeAccepted(target, s);
    screen.cursorShown = false;
    return accepted;
}

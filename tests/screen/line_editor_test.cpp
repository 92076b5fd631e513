// Scripted sessions of the line editor on the in-memory screen: what each frame
// shows (cells, attributes, cursor), what is stored on Enter, and what survives
// from one call to the next.
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace {

// Attribute bytes of the text screen, background in the high four bits and foreground in the low
// four. The hint attribute also covers the blank rest of the row, so the runs given to
// attributeRow below add up to 80 cells even where no hint is offered.
constexpr std::uint8_t prompt = 0x0F;
constexpr std::uint8_t highlighted = 0x70;
constexpr std::uint8_t plain = 0x07;
constexpr std::uint8_t hint = 0x06;

// googletest builds a new fixture for each test, so editPos, clipboard and recorded frames start
// afresh there. They do carry over between edit calls within one test, which is why the loops
// below set editPos where the result depends on it.
class LineEditorTest : public ::testing::Test {
protected:
    // The write leaves the text cursor on row 1, and the editor draws its prompt over this text on
    // that same row.
    void SetUp() override {
        // The editor starts where the status line left the cursor.
        screen.write(cp866("0 / 120    Название   Mem: 1106448"));
    }
    // The prompt is passed without its colon: the editor appends ": ", so "P" takes three cells
    // and the field begins in column 4.
    bool edit(TextRef target, std::string_view utf8Prompt, int maxLen) {
        return editLine(state, screen, console, target, cp866(utf8Prompt), maxLen);
    }
    // A one-letter prompt: the field starts in column 4.
    bool edit(TextRef target, int maxLen) { return edit(target, "P", maxLen); }
    // Frame 0 is the screen before the first key and frame i the screen after i keys, counted over
    // every call in the test unless the frames are cleared. at() throws if the editor drew fewer
    // frames than expected.
    const TextScreen& frame(std::size_t i) const { return console.frames.at(i); }

    // Passed to every call by the fixture's edit; holds the cursor position and the clipboard that
    // outlive a call.
    LineEditorState state;
    TextScreen screen;
    ScriptedConsole console;
};

// The prompt is 15 characters plus ": ", so the field starts in column 18. An editPos of 30 is
// lowered to the text length 8 and the cursor stands in column 18 + 8 = 26; 3 gives 21 and 0 gives
// 18.
TEST_F(LineEditorTest, ShowsPromptHighlightedTextAndCursorAtTheLoweredEditPos) {
    const struct {
        int editPos;
        int cursorColumn;
    } cases[] = {{30, 26}, {3, 21}, {0, 18}};
    for (const auto& c : cases) {
        ShortString<20> name(cp866("Резистор"));
        state.editPos = c.editPos;
        // Without this, frame(0) would still be the first frame of the first case.
        console.frames.clear();
        console.key(key::esc);

        EXPECT_FALSE(edit(name.ref(), "Название детали", 20));

        const TextScreen& shown = frame(0);
        EXPECT_EQ(shown.rowText(1), screenRow("Название детали: Резистор"));
        EXPECT_EQ(shown.rowAttributes(1), attributeRow({{17, prompt}, {8, highlighted}, {55, hint}}));
        EXPECT_EQ(shown.cursorColumn(), c.cursorColumn) << c.editPos;
        EXPECT_EQ(shown.cursorRow(), 1);
        // The cursor is visible while the editor waits for a key and hidden again once it has
        // returned.
        EXPECT_TRUE(shown.cursorShown);
        EXPECT_FALSE(screen.cursorShown);
        EXPECT_EQ(state.editPos, std::min(c.editPos, 8));
        EXPECT_EQ(name.view(), cp866("Резистор"));
    }
}

// Highlighting marks text that the next typed character will replace. After "x" the old "abc" is
// gone, the new text is drawn plain and the cursor is at 4 + 1 = 5.
TEST_F(LineEditorTest, FirstCharacterReplacesTheText) {
    ShortString<20> name("abc");
    state.editPos = 3;
    console.type("x").key(key::enter);

    EXPECT_TRUE(edit(name.ref(), 20));

    EXPECT_EQ(name.view(), "x");
    EXPECT_EQ(state.editPos, 1);
    EXPECT_EQ(frame(1).rowText(1), screenRow("P: x"));
    EXPECT_EQ(frame(1).rowAttributes(1), attributeRow({{3, prompt}, {1, plain}, {76, hint}}));
    EXPECT_EQ(frame(1).cursorColumn(), 5);
}

// A cursor key as the first key ends the replace mode and turns the hint into text: the plain run
// grows from 2 letters to 11. Left also moves editPos from 2 to 1, so "x" lands after the first
// letter.
TEST_F(LineEditorTest, CursorKeyFirstKeepsTheTextAndAcceptsTheHint) {
    ShortString<20> name(cp866("ко"));
    state.editPos = 2;
    console.key(key::left).type("x").key(key::enter);

    EXPECT_TRUE(edit(name.ref(), 20));

    EXPECT_EQ(frame(0).rowText(1), screenRow("P: конденсатор"));
    EXPECT_EQ(frame(0).rowAttributes(1), attributeRow({{3, prompt}, {2, highlighted}, {75, hint}}));
    EXPECT_EQ(frame(1).rowText(1), screenRow("P: конденсатор"));
    EXPECT_EQ(frame(1).rowAttributes(1), attributeRow({{3, prompt}, {11, plain}, {66, hint}}));
    EXPECT_EQ(frame(1).cursorColumn(), 5);
    EXPECT_EQ(name.view(), cp866("кxонденсатор"));
}

// End accepts the 11-letter hint, but only 5 letters fit, so the cursor stops at 4 + 5 = 9. The
// remaining letters are drawn as a hint once more, which leaves the row text unchanged while the
// plain run is 5 cells. Esc then drops the accepted letters too.
TEST_F(LineEditorTest, AcceptedHintCutToMaxLenIsOfferedAgain) {
    ShortString<10> nominal(cp866("ко"));
    state.editPos = 2;
    console.key(key::end).key(key::esc);

    EXPECT_FALSE(edit(nominal.ref(), 5));

    EXPECT_EQ(frame(1).rowText(1), screenRow("P: конденсатор"));
    EXPECT_EQ(frame(1).rowAttributes(1), attributeRow({{3, prompt}, {5, plain}, {72, hint}}));
    EXPECT_EQ(frame(1).cursorColumn(), 9);
    EXPECT_EQ(nominal.view(), cp866("ко"));
}

// The ignored first "9" still ends the replace mode, as the plain run in frame 1 shows. After Home
// the second "9" is therefore an insertion, and it is refused because the text already has maxLen
// characters.
TEST_F(LineEditorTest, FullFieldTakesNoCharacters) {
    // A full field left with the cursor at its end: the first character types nothing.
    ShortString<10> nominal("12345");
    state.editPos = 5;
    console.type("9").key(key::home).type("9").key(key::enter);

    EXPECT_TRUE(edit(nominal.ref(), 5));

    EXPECT_EQ(nominal.view(), "12345");
    EXPECT_EQ(frame(1).rowAttributes(1), attributeRow({{3, prompt}, {5, plain}, {72, hint}}));
    EXPECT_EQ(state.editPos, 0);
}

// Paste replaces the text and keeps editPos at 2, even though 13 characters exceed maxLen 5. Del
// then removes "2", Backspace removes "1" and moves editPos to 1, and neither shortens the text to
// the limit. Left does: it cuts to "03456" and moves the cursor to column 4.
TEST_F(LineEditorTest, PasteLongerThanMaxLenIsShownWholeAndCutByCursorKeys) {
    ShortString<10> nominal("ab");
    state.clipboard.assign("0123456789ABC");
    state.editPos = 2;
    console.key(key::paste).type("x").key(key::del).key(key::backspace).key(key::left).key(key::enter);

    EXPECT_TRUE(edit(nominal.ref(), 5));

    EXPECT_EQ(frame(1).rowText(1), screenRow("P: 0123456789ABC"));
    EXPECT_EQ(frame(1).cursorColumn(), 6);
    EXPECT_EQ(frame(2).rowText(1), screenRow("P: 0123456789ABC"));  // no room to type
    EXPECT_EQ(frame(3).rowText(1), screenRow("P: 013456789ABC"));
    EXPECT_EQ(frame(4).rowText(1), screenRow("P: 03456789ABC"));
    EXPECT_EQ(frame(5).rowText(1), screenRow("P: 03456"));
    EXPECT_EQ(frame(5).cursorColumn(), 4);
    EXPECT_EQ(nominal.view(), "03456");
}

// Here no cursor key has cut the pasted text, so Enter itself has to apply maxLen before storing.
TEST_F(LineEditorTest, EnterAfterLongPasteStoresTheFirstMaxLenCharacters) {
    ShortString<10> nominal("ab");
    state.clipboard.assign("0123456789ABC");
    console.key(key::paste).key(key::enter);

    EXPECT_TRUE(edit(nominal.ref(), 5));

    EXPECT_EQ(nominal.view(), "01234");
}

// After the paste editPos stays 6 while the text has 2 characters. Backspace then deletes nothing
// and only steps editPos back to 5. The typed "x" is appended directly after "ab", with no gap
// filled in, and editPos goes to 6, column 10.
TEST_F(LineEditorTest, PasteShorterThanEditPosLeavesTheCursorBeyondTheText) {
    ShortString<10> box("abcdef");
    state.clipboard.assign("ab");
    state.editPos = 6;
    console.key(key::paste).key(key::backspace).type("x").key(key::enter);

    EXPECT_TRUE(edit(box.ref(), 10));

    EXPECT_EQ(frame(1).rowText(1), screenRow("P: ab"));
    EXPECT_EQ(frame(1).cursorColumn(), 10);
    EXPECT_EQ(frame(2).rowText(1), screenRow("P: ab"));
    EXPECT_EQ(frame(2).cursorColumn(), 9);
    EXPECT_EQ(frame(3).rowText(1), screenRow("P: abx"));
    EXPECT_EQ(frame(3).cursorColumn(), 10);
    EXPECT_EQ(box.view(), "abx");
}

// Leading and inner spaces stay; a text of spaces alone is stored as empty.
TEST_F(LineEditorTest, EnterTrimsTrailingSpacesOnly) {
    const struct {
        std::string text;
        std::string stored;
    } cases[] = {{"   ", ""}, {"  a  ", "  a"}, {"a b", "a b"}};
    for (const auto& c : cases) {
        ShortString<44> comment(c.text);
        console.key(key::enter);
        EXPECT_TRUE(edit(comment.ref(), 44));
        EXPECT_EQ(comment.view(), c.stored) << '"' << c.text << '"';
    }
}

// Three typed letters give frame 3, where the prompt takes 9 + 2 cells and the cursor is at 12 + 3
// = 15. Enter stores the whole hinted word without any cursor key having accepted it.
TEST_F(LineEditorTest, HintIsShownInBrownAndStoredOnEnter) {
    ShortString<15> brand;
    console.type(cp866("кон")).key(key::enter);

    EXPECT_TRUE(edit(brand.ref(), "Марка/Тип", 15));

    EXPECT_EQ(frame(3).rowText(1), screenRow("Марка/Тип: конденсатор"));
    EXPECT_EQ(frame(3).rowAttributes(1), attributeRow({{11, prompt}, {3, plain}, {66, hint}}));
    EXPECT_EQ(frame(3).cursorColumn(), 15);
    EXPECT_EQ(brand.view(), cp866("конденсатор"));
}

TEST_F(LineEditorTest, AcceptedTextHasAZeroTail) {
    ShortString<20> name;
    // Fills every character with a non-zero byte, so any byte that Enter fails to clear shows up
    // in the comparison.
    name.chars.fill('\xFF');
    name.length = 20;
    console.type("ab").key(key::enter);

    EXPECT_TRUE(edit(name.ref(), 20));

    EXPECT_EQ(name.length, 2);
    // Compares all 20 bytes, because view() would stop at the new length and miss the tail.
    EXPECT_EQ(std::string(name.chars.data(), 20), std::string("ab") + std::string(18, '\0'));
}

TEST_F(LineEditorTest, EscLeavesEveryByteOfTheTarget) {
    ShortString<20> name("abc");
    // A byte beyond the length 3: storing the text, even unchanged, would zero it, so it reveals
    // any write made on Esc.
    name.chars[10] = '\x55';
    const ShortString<20> before = name;
    console.type("zz").key(key::left).key(key::esc);

    EXPECT_FALSE(edit(name.ref(), 20));

    EXPECT_EQ(std::memcmp(&name, &before, sizeof name), 0);
}

// The low byte of a key code is its character and the high byte its scan code. 0x000D and 0x001B
// carry no scan code and must still act as Enter and Esc.
TEST_F(LineEditorTest, EnterAndEscAreToldByTheCharacterByte) {
    const struct {
        KeyCode key;
        bool accepted;
    } cases[] = {{key::enter, true}, {key::keypadEnter, true}, {0x000D, true}, {key::esc, false}, {0x001B, false}};
    for (const auto& c : cases) {
        ShortString<10> box("a");
        // End comes first so that "b" is appended; as the first key it would replace "a".
        console.key(key::end).type("b").key(c.key);
        EXPECT_EQ(edit(box.ref(), 10), c.accepted) << std::hex << c.key;
        EXPECT_EQ(box.view(), c.accepted ? "ab" : "a");
    }
}

// Each of these keys leaves the text alone but ends the replace mode, so the "x" after it is
// inserted at editPos 3 instead of replacing "abc".
TEST_F(LineEditorTest, KeysWithoutACharacterTypeNothingButEndTheFirstKey) {
    for (KeyCode k : {key::f1, KeyCode{0x2D00}, key::tab, key::ins}) {
        ShortString<10> box("abc");
        state.editPos = 3;
        console.key(k).type("x").key(key::enter);
        EXPECT_TRUE(edit(box.ref(), 10));
        EXPECT_EQ(box.view(), "abcx") << std::hex << k;
    }
}

// Each row starts from "abc" with the given key, editPos, expected text and expected editPos.
// Backspace at 2 removes "b" and steps back to 1, while Del at 1 removes the same letter and
// stays. At either end of the text, a key with nothing to delete or nowhere to go changes nothing.
TEST_F(LineEditorTest, EditingKeysMoveAndDelete) {
    const struct {
        KeyCode key;
        int editPos;
        std::string text;
        int editPosAfter;
    } cases[] = {
        {key::backspace, 0, "abc", 0}, {key::backspace, 2, "ac", 1}, {key::del, 3, "abc", 3},
        {key::del, 1, "ac", 1},        {key::left, 0, "abc", 0},     {key::right, 3, "abc", 3},
        {key::right, 1, "abc", 2},     {key::home, 2, "abc", 0},     {key::end, 1, "abc", 3},
    };
    for (const auto& c : cases) {
        ShortString<10> box("abc");
        state.editPos = c.editPos;
        console.key(c.key).key(key::enter);
        EXPECT_TRUE(edit(box.ref(), 10));
        EXPECT_EQ(box.view(), c.text) << std::hex << c.key << std::dec << " at " << c.editPos;
        EXPECT_EQ(state.editPos, c.editPosAfter) << std::hex << c.key << std::dec << " at " << c.editPos;
    }
}

// Esc discards the text but not the copy made before it, nor editPos. In the second call the
// pasted letters bring up the hint again; End accepts it cut to maxLen, 10 of its 11 letters, and
// editPos becomes 10.
TEST_F(LineEditorTest, ClipboardAndEditPosSurviveBetweenCalls) {
    ShortString<15> brand(cp866("ко"));
    state.editPos = 2;
    console.key(key::ctrlIns).key(key::esc);
    EXPECT_FALSE(edit(brand.ref(), 15));
    // The hint is not copied.
    EXPECT_EQ(state.clipboard.view(), cp866("ко"));
    EXPECT_EQ(state.editPos, 2);

    ShortString<10> box("xyz1");
    console.key(key::paste).key(key::end).key(key::enter);
    EXPECT_TRUE(edit(box.ref(), 10));
    EXPECT_EQ(box.view(), cp866("конденсато"));
    EXPECT_EQ(state.editPos, 10);
}

TEST_F(LineEditorTest, UsesTheRowOfTheTextCursor) {
    TextScreen start;
    start.write("reminder\r\n");
    // The line break has put the text cursor on row 2, so the editor must draw there and leave row
    // 1 as it was.
    screen = start;
    ShortString<10> box("a");
    console.key(key::esc);

    EXPECT_FALSE(edit(box.ref(), 10));

    EXPECT_EQ(frame(0).rowText(1), start.rowText(1));
    EXPECT_EQ(frame(0).rowAttributes(1), start.rowAttributes(1));
    EXPECT_EQ(frame(0).rowText(2), screenRow("P: a"));
    EXPECT_EQ(frame(0).cursorRow(), 2);
    EXPECT_EQ(frame(0).cursorColumn(), 4);
}

// The prompt takes 19 cells and the field 60, columns 20 to 79. With the cursor behind 100
// characters, the last field cell belongs to the cursor, so 59 characters from index 41 on are
// visible. Home scrolls back to index 0, where all 60 cells hold text.
TEST_F(LineEditorTest, LongTextScrollsSidewaysWithinTheRow) {
    std::string digits;
    for (int i = 0; i < 100; ++i) digits += static_cast<char>('0' + i % 10);
    Text search(digits);
    TextScreen start = screen;
    start.moveCursor(1, 2);
    // A full row of marks directly below the edited one, so that any text spilling over the right
    // edge is noticed.
    start.write(std::string(80, 'T'));
    // Returns the text cursor to row 1, since the editor takes its row from there.
    start.moveCursor(35, 1);
    screen = start;
    state.editPos = 100;
    console.key(key::home).key(key::end).key(key::backspace).key(key::esc);

    EXPECT_FALSE(edit(search.ref(), "Строка для поиска", 255));

    // The field runs from column 20 to 79; the cursor stays on the row.
    for (std::size_t i : {0u, 2u}) {
        const TextScreen& shown = frame(i);
        EXPECT_EQ(shown.rowText(1), cp866("Строка для поиска: ") + digits.substr(41) + "  ") << i;
        EXPECT_EQ(shown.cursorColumn(), 79);
        EXPECT_EQ(shown.cursorRow(), 1);
    }
    EXPECT_EQ(frame(1).rowText(1), cp866("Строка для поиска: ") + digits.substr(0, 60) + " ");
    EXPECT_EQ(frame(1).rowAttributes(1), attributeRow({{19, prompt}, {60, plain}, {1, hint}}));
    EXPECT_EQ(frame(1).cursorColumn(), 20);
    // Deleting at the end keeps the row filled up to the cursor.
    EXPECT_EQ(frame(3).rowText(1), cp866("Строка для поиска: ") + digits.substr(40, 59) + "  ");
    EXPECT_EQ(frame(3).cursorColumn(), 79);
    for (const TextScreen& shown : console.frames) {
        EXPECT_EQ(shown.rowText(2), start.rowText(2));
        EXPECT_EQ(shown.rowText(25), start.rowText(25));
    }
}

// The hint completes the last word, not the whole text. The text is 96 + 4 = 100 characters, so
// the field shows 55 "x", the 4 characters of " кон" and, in the cursor's cell at column 79, the
// first hinted letter. The rest of the hint is cut off there.
TEST_F(LineEditorTest, HintScrollsIntoViewBehindALongText) {
    Text search(std::string(96, 'x') + cp866(" кон"));
    state.editPos = 100;
    console.key(key::esc);

    EXPECT_FALSE(edit(search.ref(), "Строка для поиска", 255));

    EXPECT_EQ(frame(0).rowText(1), cp866("Строка для поиска: ") + std::string(55, 'x') + cp866(" конд "));
    EXPECT_EQ(frame(0).rowAttributes(1), attributeRow({{19, prompt}, {59, highlighted}, {2, hint}}));
    EXPECT_EQ(frame(0).cursorColumn(), 79);
}

// The prompt is cut to 38 characters, which with ": " makes 40 cells, so the field starts in
// column 41.
TEST_F(LineEditorTest, OverlongPromptIsCut) {
    ShortString<10> box("abc");
    console.key(key::esc);

    EXPECT_FALSE(edit(box.ref(), std::string(60, 'p'), 10));

    EXPECT_EQ(frame(0).rowText(1), screenRow(std::string(38, 'p') + ": abc"));
    EXPECT_EQ(frame(0).cursorColumn(), 41);
}

// Unlike the paste key, which may overrun maxLen until the text is cut, a terminal paste obeys the
// limit character by character. In the last row "abcd" takes "X" and "Y" and is full at 6, so "Z",
// "W" and the "!" are dropped.
TEST_F(LineEditorTest, TerminalPasteIsTypedAtTheCursor) {
    // Each pasted character is typed, then one more character by hand.
    const struct {
        KeyCode before;  // none: the paste is the first key and replaces the text
        std::string paste;
        int maxLen;
        std::string stored;
        int editPos;
    } cases[] = {
        {key::none, "XYZ", 10, "XYZ!", 4},
        {key::home, "XY", 10, "XY!abcd", 3},
        {key::left, "XY", 10, "abcXY!d", 6},
        {key::end, "XYZW", 6, "abcdXY", 6},
    };
    for (const auto& c : cases) {
        ShortString<10> box("abcd");
        state.editPos = 4;
        if (c.before != key::none) console.key(c.before);
        console.paste(c.paste).type("!").key(key::enter);
        EXPECT_TRUE(edit(box.ref(), c.maxLen));
        EXPECT_EQ(box.view(), c.stored) << c.paste;
        EXPECT_EQ(state.editPos, c.editPos) << c.paste;
    }
}

TEST_F(LineEditorTest, ControlBytesShowAsQuestionMarksAndStay) {
    // The octal escape ends after three digits, so "b" is a character of its own; a hexadecimal
    // escape would have swallowed it.
    ShortString<20> name("a\001b\r\n");
    console.key(key::end).key(key::enter);

    EXPECT_TRUE(edit(name.ref(), 20));

    EXPECT_EQ(frame(0).rowText(1), screenRow("P: a?b??"));
    // Had the carriage return and line feed reached the screen as they are, the cursor would have
    // moved on to row 2.
    EXPECT_EQ(frame(0).rowText(2), std::string(80, ' '));
    EXPECT_EQ(frame(0).cursorRow(), 1);
    EXPECT_EQ(name.view(), "a\001b\r\n");
}

// A mouse report does not end the replace mode, unlike the keys without a character above: the "x"
// after it still replaces "abc".
TEST_F(LineEditorTest, MouseReportsAreNoKeys) {
    ShortString<10> box("abc");
    console.mouse(5, 5, 1).type("x").key(key::enter);

    EXPECT_TRUE(edit(box.ref(), 10));

    EXPECT_EQ(box.view(), "x");
}

}  // namespace

/*
 * Checks the question asked before quitting, from parsing one typed line to the loop around it.
 * readAnswer turns a line into a number or refuses it, and confirmQuit keeps reading lines until
 * one gives 0 or 1, or Esc answers 0 at once. The scripted console supplies the keys in order, and
 * the screen rows show where each line was echoed.
 */
#include "shell/quit_dialogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/scripted_console.h"
#include "text/cp866_literal.h"

namespace {

struct AnswerCase {
    const char* line;
    bool ok;
    int number;
};

class ReadAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ReadAnswerTest, ReadsTheLeadingInteger) {
    const AnswerCase c = GetParam();
    // None of the cases expects 12345, so a success that never writes number is caught.
    int number = 12345;
    EXPECT_EQ(readAnswer(c.line, number), c.ok) << c.line;
    if (c.ok) {
        EXPECT_EQ(number, c.number);
    }
}

// Leading blanks and one sign are accepted, but the digits must be followed by a blank or the end
// of the line: "1 and more" reads as 1, while "1x" fails. The value must also fit 16 signed bits,
// so 32767 passes and 32768 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAnswerTest,
    ::testing::Values(AnswerCase{"1", true, 1}, AnswerCase{"0", true, 0}, AnswerCase{"   1", true, 1},
                      AnswerCase{"1 and more", true, 1}, AnswerCase{"+1", true, 1}, AnswerCase{"-1", true, -1},
                      AnswerCase{"2", true, 2}, AnswerCase{"", false, 0}, AnswerCase{"   ", false, 0},
                      AnswerCase{"x", false, 0}, AnswerCase{"1x", false, 0}, AnswerCase{"-", false, 0},
                      AnswerCase{"32767", true, 32767}, AnswerCase{"-32768", true, -32768},
                      AnswerCase{"32768", false, 0}, AnswerCase{"99999999999999999999", false, 0}));

TEST(QuitDialogue, AsksOnAClearedScreenAndReadsUntilZeroOrOne) {
    TextScreen screen;
    // Set before the call to show that the question is drawn in the current attribute.
    screen.setAttribute(0x01);
    ScriptedConsole console;
    // None of these four lines ends the loop; -1 is a valid integer, but neither 0 nor 1. Each
    // takes a row of its own, so the final answer lands on row 5.
    console.type("2").key(key::enter).key(key::enter).type("abc").key(key::enter).type("-1").key(key::enter);
    console.type(" 1").key(key::enter);
    EXPECT_TRUE(confirmQuit(screen, console));
    const std::string prompt(std::string("Хотите закончить работу ? (0/1) "_cp866) + "2");
    EXPECT_EQ(screen.rowText(1).substr(0, prompt.size()), prompt);
    EXPECT_EQ(screen.cell(1, 1).attr, 0x01);
    EXPECT_EQ(screen.rowText(2).substr(0, 3), "   ") << "an empty line goes on to the next line";
    EXPECT_EQ(screen.rowText(3).substr(0, 3), "abc");
    EXPECT_EQ(screen.rowText(5).substr(0, 2), " 1");
}

TEST(QuitDialogue, ZeroGoesBack) {
    TextScreen screen;
    ScriptedConsole console;
    console.type("0").key(key::enter);
    EXPECT_FALSE(confirmQuit(screen, console));
}

TEST(QuitDialogue, EscAnswersZeroWhateverWasTyped) {
    // Esc comes after nothing, after a pending 1 and after a rejected line. The pending 1 matters
    // most: if Esc merely ended the line as Enter does, the answer would be yes.
    const std::vector<std::function<void(ScriptedConsole&)>> scripts = {
        [](ScriptedConsole& c) { c.key(key::esc); }, [](ScriptedConsole& c) { c.type("1").key(key::esc); },
        [](ScriptedConsole& c) { c.type("2").key(key::enter).key(key::esc); },
        [](ScriptedConsole& c) { c.type("1").key(0x1A1B); },  // Ctrl+[
    };
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        // A fresh console for each script keeps the unread 1 and Enter of one round out of the
        // next.
        TextScreen screen;
        ScriptedConsole console;
        scripts[i](console);
        console.type("1").key(key::enter);  // read only if Esc did not answer
        EXPECT_FALSE(confirmQuit(screen, console)) << "script " << i;
    }
}

TEST(QuitDialogue, BackspaceTakesBackTheLastCharacter) {
    TextScreen screen;
    ScriptedConsole console;
    // If backspace did not erase, the line would read 51, which is no answer.
    console.type("5").key(key::backspace).type("1").key(key::enter);
    EXPECT_TRUE(confirmQuit(screen, console));
}

}  // namespace

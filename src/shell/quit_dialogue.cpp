/*
 * Asks a question on a cleared screen and reads lines until readAnswer yields 0 or 1, or Esc is
 * pressed. Other input is dropped without asking the question again.
 */
#include "shell/quit_dialogue.h"

#include <string>

#include "shell/console_line.h"
#include "text/cp866_literal.h"

bool readAnswer(const std::string& line, int& number) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    // With no later blank, find gives npos and min turns it into the end of the line.
    const std::size_t end = std::min(line.find(' ', i), line.size());
    std::string word = line.substr(i, end - i);
    bool negative = false;
    std::size_t j = 0;
    if (word[0] == '+' || word[0] == '-') {
        negative = word[0] == '-';
        j = 1;
    }
    if (j == word.size()) return false;
    long value = 0;
    for (; j < word.size(); ++j) {
        if (word[j] < '0' || word[j] > '9') return false;
        value = value * 10 + (word[j] - '0');
        // 32768 passes here because -32768 is valid; without a minus it is refused below. Testing
        // after each digit keeps value from overflowing on long input.
        if (value > 32768) return false;
    }
    if (negative) value = -value;
    if (value > 32767) return false;
    number = static_cast<int>(value);
    return true;
}

namespace {

bool askZeroOrOne(TextScreen& screen, Console& console, std::string_view question) {
    screen.clearScreen();
    screen.write(question);
    for (;;) {
        const std::optional<std::string> line = readConsoleLine(screen, console);
        if (!line) return false;  // Esc answers 0
        int answer = 0;
        if (readAnswer(*line, answer) && (answer == 0 || answer == 1)) return answer == 1;
    }
}

}  // namespace

bool confirmQuit(TextScreen& screen, Console& console) {
    return askZeroOrOne(screen, console, "Хотите закончить работу ? (0/1) "_cp866);
}

bool confirmOverwrite(TextScreen& screen, Console& console) {
    return askZeroOrOne(screen, console, "Файл partbase.dat изменён другой программой. Записать поверх ? (0/1) "_cp866);
}

// An S-expression reader without recursion; the depth is still bounded, so a damaged
// or hostile file cannot make its caller keep unbounded state per level.
#include "bom/sexpr.h"

#include <cstddef>

namespace {

// Walks the text once, with a depth counter in place of a stack, and hands each parenthesis and
// atom to a handler as it is met. Reading ends at the parenthesis that brings the depth back to
// zero, and text after it is not looked at. A failure or a handler's refusal ends it earlier, with
// the current line in the result.
constexpr int maxDepth = 200;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

SexprReading readSexpr(std::string_view text, const SexprHandlers& handlers) {
    SexprReading reading;
    std::size_t at = 0;
    int line = 1;
    const auto fail = [&](const char* error) {
        reading.error = error;
        reading.line = line;
        return reading;
    };
    const auto stop = [&] {
        reading.stopped = true;
        reading.line = line;
        return reading;
    };
    const auto skipBlanks = [&] {
        for (; at < text.size() && isBlank(text[at]); ++at) {
            if (text[at] == '\n') ++line;
        }
    };

    skipBlanks();
    // This guarantees that the first pass of the loop opens a list, so the depth test at its end
    // works.
    if (at == text.size() || text[at] != '(') return fail("нет списка в скобках");
    // One buffer serves all quoted strings, which is why an atom's view does not outlast its call.
    std::string string;  // the unescaped text of the latest string
    int depth = 0;
    do {
        skipBlanks();
        if (at == text.size()) return fail("файл кончается внутри списка");
        const char c = text[at];
        if (c == '(') {
            if (depth == maxDepth) return fail("списки вложены слишком глубоко");
            ++depth;
            ++at;
            if (!handlers.open(line)) return stop();
        } else if (c == ')') {
            if (depth == 0) return fail("лишняя закрывающая скобка");
            --depth;
            ++at;
            if (!handlers.close()) return stop();
        } else if (c == '"') {
            const int startLine = line;
            string.clear();
            for (++at; at < text.size() && text[at] != '"';) {
                char next = text[at++];
                if (next == '\n') ++line;
                // Taking the escaped character here keeps \" from ending the string; apart from n
                // and t, it stands for itself.
                if (next == '\\' && at < text.size()) {
                    next = text[at++];
                    if (next == 'n') next = '\n';
                    if (next == 't') next = '\t';
                }
                string += next;
            }
            if (at == text.size()) return fail("строка в кавычках не закрыта");
            ++at;
            // A string may span lines, so the line of its opening quote is reported.
            if (!handlers.atom(string, startLine)) return stop();
        } else {
            const std::size_t start = at;
            // The current character is none of these, so the atom has at least one byte and the
            // loop advances.
            while (at < text.size() && text[at] != '(' && text[at] != ')' && text[at] != '"' && !isBlank(text[at]))
                ++at;
            if (!handlers.atom(text.substr(start, at - start), line)) return stop();
        }
    } while (depth > 0);
    reading.ok = true;
    return reading;
}

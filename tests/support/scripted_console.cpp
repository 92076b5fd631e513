/*
 * Queues a script of steps and plays it back as console input. Builder calls such as key and paste
 * append to the back of script_ and return the object for chaining, while nextEvent takes steps
 * from the front: an event is returned, an empty step is a time-out and a stored exception is
 * rethrown. Screens passed to present are copied into frames, so a test can compare them after the
 * run.
 */
#include "support/scripted_console.h"

ScriptedConsole& ScriptedConsole::key(KeyCode k, bool shift) {
    InputEvent e;
    e.key = k;
    e.shift = shift;
    script_.push_back({e, nullptr});
    return *this;
}

ScriptedConsole& ScriptedConsole::type(std::string_view cp866) {
    // One key step per byte, so "ab" takes two waits where a paste takes one. The unsigned cast
    // keeps bytes from 0x80 up from turning negative.
    for (char c : cp866) key(typedChar(static_cast<unsigned char>(c)));
    return *this;
}

ScriptedConsole& ScriptedConsole::paste(std::string_view cp866) {
    InputEvent e;
    e.kind = InputKind::paste;
    e.text = std::string(cp866);
    script_.push_back({e, nullptr});
    return *this;
}

ScriptedConsole& ScriptedConsole::mouse(int column, int row, std::uint16_t buttons, bool shift, int wheel) {
    InputEvent e;
    e.kind = InputKind::mouse;
    e.shift = shift;
    e.mouse = MouseReport{column, row, buttons, wheel};
    script_.push_back({e, nullptr});
    return *this;
}

ScriptedConsole& ScriptedConsole::idle() {
    script_.push_back({std::nullopt, nullptr});
    return *this;
}

ScriptedConsole& ScriptedConsole::fail(std::exception_ptr error) {
    script_.push_back({std::nullopt, std::move(error)});
    return *this;
}

void ScriptedConsole::present(const TextScreen& screen) { frames.push_back(screen); }

std::optional<InputEvent> ScriptedConsole::nextEvent(int timeoutMs) {
    ++waits;
    if (script_.empty()) throw ScriptEnded{};
    // Copied before the pop, which destroys the front element; a reference would dangle.
    Step step = script_.front();
    script_.pop_front();
    if (step.error) std::rethrow_exception(step.error);
    const auto& e = step.event;
    // A scripted time-out only makes sense for a wait that has one.
    if (!e && timeoutMs < 0) return nextEvent(timeoutMs);
    return e;
}

// A console for tests: hands out a scripted list of events and keeps every screen
// presented. When the script runs out it throws ScriptEnded, so a test that waits
// for more input than it scripted fails instead of hanging.
#pragma once

#include <deque>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/text_screen.h"

struct ScriptEnded {};

class ScriptedConsole : public Console {
public:
    ScriptedConsole& key(KeyCode k, bool shift = false);
    // Each byte typed as a character (code page 866), scan code 0.
    ScriptedConsole& type(std::string_view cp866);
    ScriptedConsole& paste(std::string_view cp866);
    ScriptedConsole& mouse(int column, int row, std::uint16_t buttons, bool shift = false, int wheel = 0);
    // A wait that ends without input (time-out).
    ScriptedConsole& idle();
    // A wait that fails: throws what is given.
    ScriptedConsole& fail(std::exception_ptr error);

    void present(const TextScreen& screen) override;
    std::optional<InputEvent> nextEvent(int timeoutMs) override;
    bool mouseSupported() const override { return mousePresent; }
    void setMouseReporting(bool on) override { mouseReporting = on; }

    bool mousePresent = false;
    bool mouseReporting = false;
    std::vector<TextScreen> frames;  // every screen presented, in order
    std::size_t waits = 0;           // how many times input was waited for

private:
    struct Step {
        std::optional<InputEvent> event;
        std::exception_ptr error;
    };
    std::deque<Step> script_;
};

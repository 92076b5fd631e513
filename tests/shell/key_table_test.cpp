/*
 * Checks the key table from several sides: its own consistency, the key words bound to commands,
 * the byte sequences the decoder turns into second keys, and the listing in the user guide. Key
 * names are the link between the parts, so renaming a key means changing the guide and the list of
 * sequences here too.
 */
#include "shell/key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/key_decoder.h"
#include "text/utf8_text.h"

namespace {

// insert reports false in second for a key already seen, so a duplicate binding fails and is named
// in hex.
TEST(KeyTable, EveryKeyWordIsBoundOnce) {
    std::set<KeyCode> seen;
    for (const KeyBinding& b : keyTable()) EXPECT_TRUE(seen.insert(b.key).second) << std::hex << b.key;
}

// Reading its own keys is the command's: the prompts and the help screen, by every key bound to them.
TEST(KeyTable, ThePromptsAndTheHelpReadTheirOwnKeysWhateverKeyStartsThem) {
    const std::set<Command> reading = {Command::merge, Command::find, Command::editField, Command::help};
    // Equality checks both directions: a listed command without the flag fails, and so does any
    // other command with it.
    for (const KeyBinding& b : keyTable()) EXPECT_EQ(b.readsOwnKeys, reading.contains(b.command)) << std::hex << b.key;
}

TEST(KeyTable, TheKeysOfTheMainLoop) {
    // clang-format off
    const struct {
        // The key words are written as numbers, so a changed key constant shows up here. Where a
        // key has a character it is the low byte: 0x1C0D ends in 0x0D, the carriage return.
        KeyCode key;
        Command command;
    } expected[] = {
        {0x8400, Command::firstRecord},   {0x0F00, Command::sortByFields},    {0x0F09, Command::sortByColumn},
        {0x5200, Command::toggleMark},    {0x4A2D, Command::clearAllMarks},   {0x372A, Command::toggleAllMarks},
        {0x6E00, Command::nextMarked},    {0x6900, Command::merge},           {0x9300, Command::deleteRecord},
        {0x9200, Command::duplicateRecord}, {0x4800, Command::up},            {0x5000, Command::down},
        {0x4900, Command::pageUp},        {0x5100, Command::pageDown},        {0x4D00, Command::scrollRight},
        {0x4B00, Command::scrollLeft},    {0x7300, Command::previousColumn},  {0x7400, Command::nextColumn},
        {0x3C00, Command::save},          {0x5A00, Command::findAgain},       {0x6400, Command::findAgainInColumn},
        {0x4100, Command::find},          {0x1C0D, Command::editField},       {0x3920, Command::toggleColumnShown},
        {0xE00D, Command::toggleWidthMode},
    };
    // clang-format on
    for (const auto& e : expected) {
        const KeyBinding* b = findBinding(e.key);
        ASSERT_NE(b, nullptr) << std::hex << e.key;
        EXPECT_EQ(b->command, e.command) << std::hex << e.key;
    }
    EXPECT_EQ(findBinding(key::esc), nullptr) << "Esc passes through to the quit question";
    // This word ends in 0x2D, the minus, like the bound 0x4A2D; the lookup compares the whole word
    // and finds nothing.
    EXPECT_EQ(findBinding(0x0C2D), nullptr);
}

// The second keys named in the help and the README are the ones the decoder turns
// into the key word, in the xterm form of each.
TEST(KeyTable, SecondKeysDecodeToTheirKeyWord) {
    const struct {
        std::string_view name;
        std::string_view bytes;
    } xtermForms[] = {
        {"Ctrl+Home", "\x1b[1;5H"}, {"Alt+Ins", "\x1b[2;3~"}, {"Ctrl+V", "\x16"},         {"Ctrl+J", "\n"},
        {"Shift+F2", "\x1b[1;2Q"},  {"F8", "\x1b[19~"},       {"Shift+F8", "\x1b[19;2~"},
    };
    // A new second key needs its sequence in the list above, under exactly the same name.
    ASSERT_EQ(secondKeys().size(), std::size(xtermForms));
    for (const SecondKey& s : secondKeys()) {
        std::string_view bytes;
        for (const auto& f : xtermForms)
            if (f.name == s.keyName) bytes = f.bytes;
        ASSERT_FALSE(bytes.empty()) << s.keyName;
        KeyDecoder decoder;
        std::vector<Decoded> out;
        decoder.feed(bytes, out);
        // Called before counting, so that an event the decoder gives out only on a timeout is
        // included.
        decoder.timeout(out);
        ASSERT_EQ(out.size(), 1u) << s.keyName;
        EXPECT_EQ(out[0].event.key, s.key) << s.keyName;
    }
}

// The user guide's table of keys names them as the help does.
TEST(KeyTable, TheUserGuideListsEveryKey) {
    std::ifstream file(PARTBASE_SOURCE_DIR "/README.ru.md");
    ASSERT_TRUE(file.is_open());
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    auto listed = [&](std::string_view name) {
        const std::string cell = cp866ToUtf8(name);
        // The name must fill a table cell, or stand first or last in a cell of names separated by
        // slashes. The bars and slashes around it keep F2 from being found inside Shift+F2.
        return readme.find("| " + cell + " |") != std::string::npos ||
               readme.find("| " + cell + " /") != std::string::npos ||
               readme.find("/ " + cell + " |") != std::string::npos;
    };
    for (const KeyBinding& b : keyTable()) EXPECT_TRUE(listed(b.keyName)) << b.keyName;
    for (const SecondKey& s : secondKeys()) {
        if (s.key == key::paste) continue;  // a prompt key, listed under the prompt keys
        EXPECT_TRUE(listed(s.keyName)) << s.keyName;
    }
}

}  // namespace

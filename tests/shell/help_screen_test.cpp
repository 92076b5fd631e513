/*
 * Draws the help screen once per test and reads the key names back from it, to compare them with
 * the key tables of the shell. Rows are sorted into table keys and prompt keys by the text beside
 * the key column, and the key column is split into single names. A key bound in the tables but
 * absent from the help fails here.
 */
#include "shell/help_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/cp866_literal.h"

namespace {

// rfind with position 0 tests for a prefix, so the description must begin with these words at
// column 31.
bool isPromptRow(const TextScreen& screen, int row) {
    return screen.rowText(row).substr(30).rfind(std::string("в строке ввода"_cp866), 0) == 0;
}

// The key names of the help rows for the table (prompts false) or for the prompts:
// each key column split at ", " and " / ", and in a prompt row also at blanks.
std::set<std::string> listedKeys(const TextScreen& screen, bool prompts) {
    std::set<std::string> names;
    for (int row = 2; row <= 24; ++row) {
        if (isPromptRow(screen, row) != prompts) continue;
        std::string keys = screen.rowText(row).substr(0, 29);
        // Trailing blanks go first, or splitting at blanks would yield empty names. A blank row
        // ends up as one empty name, which no check asks for.
        keys.erase(keys.find_last_not_of(' ') + 1);
        for (std::string_view separator : {", ", " / ", " "}) {
            // Blanks come last: splitting "Home / End" at blanks first would leave "/" as a name.
            if (separator == " " && !prompts) break;
            for (std::size_t at; (at = keys.find(separator)) != std::string::npos;)
                keys.replace(at, separator.size(), "\n");
        }
        std::size_t start = 0;
        for (std::size_t end; (end = keys.find('\n', start)) != std::string::npos; start = end + 1)
            names.insert(keys.substr(start, end - start));
        names.insert(keys.substr(start));
    }
    return names;
}

class HelpScreenTest : public ::testing::Test {
protected:
    HelpScreenTest() { drawHelp(screen); }
    TextScreen screen;
};

TEST_F(HelpScreenTest, FitsTwentyFourRows) { EXPECT_EQ(screen.rowText(25), std::string(80, ' ')); }

TEST_F(HelpScreenTest, ListsEveryKeyOfTheTableWithItsSecondKeys) {
    const std::set<std::string> listed = listedKeys(screen, false);
    for (const KeyBinding& b : keyTable()) EXPECT_TRUE(listed.count(std::string(b.keyName))) << b.keyName;
    for (const SecondKey& s : secondKeys()) {
        if (s.key == key::paste) continue;  // a prompt key
        EXPECT_TRUE(listed.count(std::string(s.keyName))) << s.keyName;
    }
    for (const char* name : {"Esc", "Ctrl+C"}) EXPECT_TRUE(listed.count(name)) << name;
    EXPECT_TRUE(listed.count(std::string("Мышь"_cp866)));
}

TEST_F(HelpScreenTest, ListsEveryKeyOfThePrompts) {
    const std::set<std::string> listed = listedKeys(screen, true);
    // Spelled out by hand, so a new prompt key is checked only once it is added here.
    for (std::string_view name :
         {std::string_view("Enter"), std::string_view("Esc"), "Влево"_cp866, "Вправо"_cp866, std::string_view("Home"),
          std::string_view("End"), std::string_view("Del"), std::string_view("Backspace"), std::string_view("Ctrl+Ins"),
          std::string_view("Alt+Ins"), std::string_view("Shift+Ins"), std::string_view("Ctrl+V")})
        EXPECT_TRUE(listed.count(std::string(name))) << name;
}

}  // namespace

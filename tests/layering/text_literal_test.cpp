// Code page 866 texts in the sources are written with the _cp866 literal, which the
// compiler checks, never as escapes of bytes above 0x7F that no reader can check.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "layering/source_lines.h"

namespace {

namespace fs = std::filesystem;

const std::regex highByteEscape(R"(\\x[89A-Fa-f][0-9A-Fa-f])");

TEST(TextLiterals, TheEscapeSearchFindsHighBytesOnly) {
    EXPECT_TRUE(std::regex_search(R"(head = "\x8D\xA5 ";)", highByteEscape));
    EXPECT_TRUE(std::regex_search(R"("@\xb3 ")", highByteEscape));
    EXPECT_FALSE(std::regex_search(R"("\x1b[?25l")", highByteEscape));
    EXPECT_FALSE(std::regex_search(R"("Номинал"_cp866)", highByteEscape));
    EXPECT_FALSE(std::regex_search(R"(0xB3)", highByteEscape));
}

TEST(TextLiterals, NoSourceWritesHighBytesAsEscapes) {
    std::vector<std::string> faults;
    int filesRead = 0;
    forEachSourceLine(
        [&](const fs::path& relative, int number, const std::string& line) {
            if (std::regex_search(line, highByteEscape))
                faults.push_back("src/" + relative.string() + ":" + std::to_string(number) +
                                 ": use the _cp866 literal");
        },
        filesRead);
    EXPECT_GT(filesRead, 20);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace

// Code page 866 texts in the sources are written with the _cp866 literal, which the
// compiler checks, never as escapes of bytes above 0x7F that no reader can check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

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
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PARTBASE_SOURCE_DIR) / "src")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        ASSERT_TRUE(in) << entry.path();
        ++filesRead;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, highByteEscape))
                faults.push_back(entry.path().string() + ":" + std::to_string(number) + ": use the _cp866 literal");
    }
    EXPECT_GT(filesRead, 20);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace

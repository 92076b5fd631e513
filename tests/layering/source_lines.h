// Every line of every file under src/, for the tests that hold the sources to a rule.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// Calls visit with each line, its file's path below src/ and its number; counts the
// files read into filesRead.
inline void forEachSourceLine(
    const std::function<void(const std::filesystem::path& relative, int number, const std::string& line)>& visit,
    int& filesRead) {
    const std::filesystem::path src = std::filesystem::path(PARTBASE_SOURCE_DIR) / "src";
    filesRead = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        ASSERT_TRUE(in) << entry.path();
        ++filesRead;
        const std::filesystem::path relative = entry.path().lexically_relative(src);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) visit(relative, number, line);
    }
}

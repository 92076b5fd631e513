// Replays a fuzz target's seed inputs and every input that once made it fail, in
// the normal build: a check that fails again aborts the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_contents.h"

// Both tests list one folder of input files and pass each file's bytes to the fuzz target's entry
// point linked into this binary; they differ in what an empty list means.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so a target that defines no initializer still links; the address is then null, which
// replay() tests before calling.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsIn(const std::string& kind) {
    const fs::path folder = fs::path(FUZZ_INPUTS) / kind / FUZZ_TARGET;
    std::vector<fs::path> files;
    // A missing folder gives an empty list, not an exception.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the replay order the same between
    // runs.
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::vector<fs::path>& files) {
    // Runs once per process although both tests come here: a repeated mkdir("sub") in the
    // schematic target's initializer would fail and abort.
    static const bool initialized = [] {
        if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(nullptr, nullptr);
        return true;
    }();
    ASSERT_TRUE(initialized);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = readFile(file);
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

TEST(FuzzReplay, SeedInputs) {
    const auto files = inputsIn("corpus");
    // Without this, an empty list would pass with nothing replayed.
    ASSERT_FALSE(files.empty()) << "no seed inputs for " FUZZ_TARGET;
    replay(files);
}

TEST(FuzzReplay, InputsThatOnceFailed) {
    const auto files = inputsIn("regressions");
    if (files.empty()) GTEST_SKIP() << "none for " FUZZ_TARGET;
    replay(files);
}

}  // namespace

#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

// In a child whose standard output was closed: the next file opened must not get
// its number, and what is written to standard output must fail, not vanish.
TEST(StandardStreams, AClosedStreamNeitherLendsItsNumberNorSwallowsWrites) {
    ScratchFolder folder;
    const std::string file = folder.file("opened");
    const int code = exitCodeInChild([&] {
        ::close(STDOUT_FILENO);
        occupyClosedStandardStreams();
        const int opened = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        if (opened == STDOUT_FILENO) return 1;
        if (::write(STDOUT_FILENO, "x", 1) != -1) return 2;
        if (::write(STDERR_FILENO, "", 0) != 0) return 3;  // an open stream stays as it was
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace

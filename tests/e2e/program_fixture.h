// The real program in a pseudo-terminal on a scratch copy of the sample.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/pty_session.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

// Runs a shell command in dir with no standard input; its exit code, -1 when it did
// not exit. Its standard output and error go to out.
inline int shell(const fs::path& dir, const std::string& command, const fs::path& out) {
    const std::string line = "cd '" + dir.string() + "' && " + command + " </dev/null >'" + out.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether program is an executable file in one of the folders of PATH.
inline bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Esc, then 1: the program ends with 0.
inline void quitProgram(PtySession& session) {
    session.send("\x1b");
    ASSERT_TRUE(session.waitForText("Хотите закончить работу ? (0/1)")) << session.screenText();
    session.send("1\r");
    const auto status = session.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(0));
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() { fs::copy_file(fs::path(PARTBASE_SOURCE_DIR) / "examples/partbase.dat", database()); }
    fs::path database() const { return dir / "partbase.dat"; }
    // The database file's inode, 0 while there is none: a save puts a new file in place.
    ino_t databaseInode() const {
        struct stat st {};
        return ::stat(database().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    bool savedSince(ino_t before) {
        return pty.waitFor([&] {
            const ino_t now = databaseInode();
            return now != 0 && now != before;
        });
    }

    // Starts the program on the folder and waits for the table.
    void start(const Environment& env = {}, int rows = 25, int columns = 80) {
        pty.start({PARTBASE_BINARY}, dir.string(), env, rows, columns);
        ASSERT_TRUE(pty.waitForText("0 / 300")) << pty.screenText();
        pty.settle();  // the whole first frame
    }
    bool statusShows(const std::string& text) {
        return pty.waitFor([&] { return pty.rowText(1).find(text) != std::string::npos; });
    }
    void quit() { quitProgram(pty); }

    ScratchFolder folder;
    fs::path dir{folder.path()};
    PtySession pty;
};

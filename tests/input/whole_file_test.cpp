// The bounded reading of input files: regular files whole, everything else refused
// before a read that could block or never end, and no source read beyond the bound.
#include "input/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <streambuf>

#include "support/scratch_folder.h"

namespace {

// A file of size bytes that takes no room on disk: zeros after its first bytes.
void makeSparseFile(const std::string& path, std::string_view start, off_t size) {
    std::ofstream(path, std::ios::binary) << start;
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

TEST(InputFile, ARegularFileReadsWhole) {
    ScratchFolder folder;
    const std::string path = folder.file("bill.csv");
    const std::string text = "Reference,Value\r\nR1,10k\r\n" + std::string(100000, 'x');
    std::ofstream(path, std::ios::binary) << text;
    const WholeInput input = readInputFile(path);
    EXPECT_TRUE(input.ok());
    EXPECT_EQ(input.text, text);
    std::ofstream(folder.file("empty.csv"), std::ios::binary);
    EXPECT_TRUE(readInputFile(folder.file("empty.csv")).ok());
    EXPECT_EQ(readInputFile(folder.file("empty.csv")).text, "");
}

// A file of exactly the bound reads; one byte more is refused by its size alone.
TEST(InputFile, TheBoundIsTheLargestFileThatReads) {
    ScratchFolder folder;
    makeSparseFile(folder.file("full.csv"), "name\n", static_cast<off_t>(maxInputBytes));
    const WholeInput full = readInputFile(folder.file("full.csv"));
    EXPECT_TRUE(full.ok());
    EXPECT_EQ(full.text.size(), maxInputBytes);
    EXPECT_TRUE(full.text.starts_with("name\n"));
    makeSparseFile(folder.file("over.csv"), "name\n", static_cast<off_t>(maxInputBytes + 1));
    const WholeInput over = readInputFile(folder.file("over.csv"));
    EXPECT_EQ(over.fault, InputFault::tooLarge);
    EXPECT_EQ(over.text, "");
}

struct RefusalCase {
    std::string path;
    InputFault fault;
    int error;
};

// A pipe nobody writes to would block the read for ever, /dev/zero would fill the
// memory: both are refused without reading. A folder and a missing file say why.
TEST(InputFile, AnythingButARegularFileIsRefused) {
    ScratchFolder folder;
    const std::string pipe = folder.file("bill.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const RefusalCase cases[] = {
        {pipe, InputFault::notRegular, 0},
        {"/dev/zero", InputFault::notRegular, 0},
        {"/dev/null", InputFault::notRegular, 0},
        {folder.path(), InputFault::folder, EISDIR},
        {folder.file("none.csv"), InputFault::cannotOpen, ENOENT},
    };
    for (const RefusalCase& c : cases) {
        const WholeInput input = readInputFile(c.path);
        EXPECT_EQ(input.fault, c.fault) << c.path;
        EXPECT_EQ(input.error, c.error) << c.path;
    }
}

// A stream without end: zeros for ever, counting what was taken.
class EndlessZeros : public std::streambuf {
public:
    std::size_t given = 0;

protected:
    int_type underflow() override {
        given += buffer_.size();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        return 0;
    }

private:
    std::array<char, 65536> buffer_{};
};

TEST(InputStream, IsReadUpToTheBoundAndThenRefused) {
    EndlessZeros zeros;
    std::istream in(&zeros);
    const WholeInput input = readInputStream(in);
    EXPECT_EQ(input.fault, InputFault::tooLarge);
    EXPECT_EQ(input.text, "");
    EXPECT_GT(zeros.given, maxInputBytes);
    EXPECT_LE(zeros.given, maxInputBytes + 2 * 65536);
}

TEST(InputStream, WithinTheBoundReadsWhole) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{300000}}) {
        const std::string text(size, 'a');
        std::istringstream in(text);
        const WholeInput input = readInputStream(in);
        EXPECT_TRUE(input.ok()) << size;
        EXPECT_EQ(input.text, text) << size;
    }
}

TEST(InputFault, EveryRefusalIsSaidInRussianWithTheBound) {
    EXPECT_EQ(inputFaultText(InputFault::tooLarge), "больше предела в 64 МиБ: такие большие файлы не читаются");
    EXPECT_NE(inputFaultText(InputFault::notRegular).find("не обычный файл"), std::string::npos);
    EXPECT_EQ(inputFaultText(InputFault::cannotOpen), "не удалось открыть файл");
}

}  // namespace

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "frame/console.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::ScratchDir;

namespace {

// The standard output sent to a file of the scratch folder for the life of
// the object; size() says what has reached the file so far.
struct CapturedOutput {
    ScratchDir& dir;
    int saved = -1;
    explicit CapturedOutput(ScratchDir& d) : dir(d) {
        std::fflush(stdout);
        saved = dup(1);
        const int fd = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    std::size_t size() const { return dir.read("out.txt").size(); }
};

// Each text reaches the output at once, except inside a batch, where the
// texts wait for the end of the outermost batch; the bytes are the same.
TEST(ConsoleBatch, TextsOfABatchGoOutTogetherAtItsEnd) {
    ScratchDir dir;
    const std::string mark = consoleIsUtf8() ? cp437ToUtf8("\xB1") : std::string("\xB1");
    std::string written;
    {
        CapturedOutput out(dir);
        consoleWrite("a");
        EXPECT_EQ(out.size(), 1u);
        {
            const ConsoleBatch batch;
            consoleWrite("bc");
            consoleWrite("\xB1");
            {
                const ConsoleBatch inner;
                consoleWrite("d");
            }
            EXPECT_EQ(out.size(), 1u) << "flushed inside the batch";
        }
        EXPECT_EQ(out.size(), 4u + mark.size());
        consoleWrite("e");
        EXPECT_EQ(out.size(), 5u + mark.size());
    }
    EXPECT_EQ(dir.read("out.txt"), "abc" + mark + "de");
}

}  // namespace

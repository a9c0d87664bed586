// What karvo shows while the chain runs: nothing of the programs' screen
// drawing in a file or a pipe, its own progress line on a terminal, the
// drawing itself with --verbose; the programs' messages always.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "driver/programrun.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace {

const std::string kExample = std::string(KARVO_SOURCE_DIR) + "/examples/dissymmetric_loads.dat";

// Runs karvo with its output on a pseudo-terminal; returns all it showed.
std::string runOnTerminal(const std::vector<std::string>& args, int& code) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::string karvo = programPath("karvo");
        std::vector<std::string> copies = args;
        std::vector<char*> argv{karvo.data()};
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(karvo.c_str(), argv.data());
        _exit(127);
    }
    std::string shown;
    if (pid < 0) {
        code = -1;
        return shown;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            shown.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the terminal's last writer has gone
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return shown;
}

TEST(KarvoConsole, OutputToAFileHoldsNoEscapeSequenceAndReadsAsASummary) {
    ScratchDir dir;
    ASSERT_EQ(runCommand(programPath("karvo") + " " + kExample + " --workdir run > out.txt 2>&1"), 0)
        << dir.read("out.txt");
    const std::string out = dir.read("out.txt");
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find("CHARGEMENT"), std::string::npos) << "no load-case box";
    EXPECT_EQ(out.find("CALCUL"), std::string::npos) << "no program banner";
    EXPECT_EQ(out.find("karvo: archstab"), std::string::npos) << "no progress line in a file";
    EXPECT_NE(out.find("   3  ESSIEU AU QUART DE LA PORTEE DROITE"), std::string::npos) << out;
    EXPECT_NE(out.find("Most unfavourable case"), std::string::npos) << out;

    // Through a pipe the same.
    ASSERT_EQ(runCommand(programPath("karvo") + " " + kExample + " --workdir run 2>&1 | cat > piped.txt"), 0);
    EXPECT_EQ(dir.read("piped.txt").find('\x1b'), std::string::npos);
    EXPECT_NE(dir.read("piped.txt").find("Most unfavourable case"), std::string::npos);
}

TEST(KarvoConsole, AProgramsMessageIsShownWithItsControlBytesReplaced) {
    // An escape sequence where archgeo expects a number: its message quotes
    // the value, which must not reach the output as a live sequence.
    ScratchDir dir;
    dir.write("esc.dat", "T1\nT2\n  7010694\n1.\n1 1 1 1 1\n1\n10 0\n\x1b[31m\n");
    EXPECT_EQ(runCommand(programPath("karvo") + " esc.dat --workdir run > out.txt 2>&1"), 2);
    const std::string out = dir.read("out.txt");
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_NE(out.find("esc.dat:8:"), std::string::npos) << out;
    EXPECT_NE(out.find("'?[31m'"), std::string::npos) << out;
    EXPECT_NE(out.find("archgeo stopped with code 2"), std::string::npos) << out;
}

TEST(KarvoConsole, ATerminalShowsTheProgressLineAndVerboseShowsTheDrawing) {
    ScratchDir dir;
    int code = -1;
    const std::string quiet = runOnTerminal({kExample, "--workdir", "run"}, code);
    ASSERT_EQ(code, 0) << quiet;
    // A case that ends within one read of the screen may not get its own
    // line; the last case always does.
    EXPECT_NE(quiet.find("karvo: archstab, case 3 of 3"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find(" elapsed"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("CHARGEMENT"), std::string::npos) << "the programs' box stays hidden";
    EXPECT_EQ(quiet.find("\x1b[01m"), std::string::npos) << "no colours of the programs";
    EXPECT_NE(quiet.find("Most unfavourable case"), std::string::npos) << quiet;
    // The progress line is wiped before the summary is written.
    const std::size_t summary = quiet.find("Case  Title");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_NE(quiet.rfind("\r\x1b[K", summary), std::string::npos);

    const std::string verbose = runOnTerminal({kExample, "--workdir", "run", "--verbose"}, code);
    ASSERT_EQ(code, 0) << verbose;
    EXPECT_NE(verbose.find("CHARGEMENT N"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("CALCULS DE STABILITE"), std::string::npos);
    EXPECT_EQ(verbose.find("karvo: archstab"), std::string::npos) << "no progress line over the drawing";
}

TEST(KarvoConsole, CaseNumberIsReadFromTheScreenInAnyPieces) {
    struct Case {
        std::vector<std::string> pieces;
        int expected;
    };
    const Case cases[] = {
        {{" \x1b[09;02HCHARGEMENT N\xF8  7\n"}, 7},                          // code page 437 degree sign
        {{" \x1b[09;02HCHARGEMENT N\xC2\xB0 12\n"}, 12},                     // UTF-8 degree sign
        {{" \x1b[09;02HCHARG", "EMENT N\xC2", "\xB0  ", "3", "\n"}, 3},      // split anywhere
        {{"CHARGEMENT N\xF8  2\n \x1b[11;04H\xB1 \x1b[11;05H\xB1"}, 2},     // marks after it
        {{"CHARGEMENT N\xF8  5"}, 0},                                         // line not ended yet
        {{" \x1b[01m\x1b[1D CALCULS DE STABILITE\n"}, 0},                   // no box
    };
    for (const Case& c : cases) {
        ScreenScanner scanner;
        for (const std::string& piece : c.pieces) scanScreen(scanner, piece);
        EXPECT_EQ(scanner.lastCase, c.expected) << c.pieces.front();
    }
    // A long run of progress marks without a line end keeps the line bounded.
    ScreenScanner scanner;
    for (int i = 0; i < 100000; ++i) scanScreen(scanner, " \x1b[11;04H\xB1");
    EXPECT_LE(scanner.line.size(), 4096u);
    EXPECT_TRUE(scanScreen(scanner, "\nCHARGEMENT N\xF8 41\n"));
    EXPECT_EQ(scanner.lastCase, 41);
    EXPECT_FALSE(scanScreen(scanner, "CHARGEMENT N\xF8 41\n")) << "the same case again is no change";
}

TEST(KarvoConsole, ProgressLineAndModes) {
    ChainConsole console;
    console.program = "archstab";
    EXPECT_EQ(progressLine(console, 0.04), "karvo: archstab, 0:00.0 elapsed");
    console.currentCase = 2;
    EXPECT_EQ(progressLine(console, 75.36), "karvo: archstab, case 2, 1:15.3 elapsed");
    console.caseCount = 3;
    EXPECT_EQ(progressLine(console, 3601.0), "karvo: archstab, case 2 of 3, 60:01.0 elapsed");
    EXPECT_EQ(screenModeFor(true, false), ScreenMode::shown);
    EXPECT_EQ(screenModeFor(true, true), ScreenMode::shown);
    EXPECT_EQ(screenModeFor(false, true), ScreenMode::progress);
    EXPECT_EQ(screenModeFor(false, false), ScreenMode::hidden);
    EXPECT_EQ(withoutControlBytes("a\x1b[0m\tb\r\n\x7f"), "a?[0m\tb?\n?");
}

}  // namespace

/*
 * Runs the programs in child processes, either with their screen captured or quietly under a time
 * limit. A captured run sends the child's two outputs through pipes into one poll loop: screen
 * bytes are searched for the case number, messages are passed on to the error output, and both
 * share the terminal with a progress line. ChainConsole carries the state between these steps and
 * from one program to the next, so `lineShown` must match what is on the terminal.
 */
#include "driver/programrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace fs = std::filesystem;

namespace karvo {

namespace {

// A screen line longer than this is cut to its tail: the progress marks of a
// long case come without line ends.
constexpr std::size_t kScreenLineLimit = 4096;
// The tail has to be longer than the case label with its number. Cutting well below the limit
// keeps the cuts rare: from 256 characters the next one comes 3841 characters later.
constexpr std::size_t kScreenLineKept = 256;
// The progress line is redrawn at least this often while a program runs.
constexpr int kRedrawMilliseconds = 200;

// A write may take only part of the text, above all on a pipe or terminal, so the rest is offered
// again. An error other than an interruption drops the remainder silently.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Does nothing unless a line is shown, so it can be called before any output. The carriage return
// and the erase sequence leave the cursor in column 1 of an empty line.
void clearProgress(ChainConsole& console) {
    if (!console.lineShown) return;
    writeAll(STDOUT_FILENO, "\r\x1b[K");
    console.lineShown = false;
}

void drawProgress(ChainConsole& console) {
    const std::string text = progressLine(console, secondsSince(console.start));
    // The erase comes after the text, so that the end of a longer earlier line does not remain; no
    // line end is written, which lets the next drawing go over it.
    writeAll(STDOUT_FILENO, "\r" + text + "\x1b[K");
    console.lineShown = true;
}

// The load-case count of the run, once archgeo has written the run header:
// bytes 3 and 4 of 3.TMP (a little-endian 16-bit integer after the page
// number).
int caseCountOfRun(const fs::path& workdir) {
    std::FILE* f = std::fopen((workdir / "3.TMP").c_str(), "rb");
    if (f == nullptr) return -1;
    unsigned char bytes[4];
    const bool ok = std::fread(bytes, 1, 4, f) == 4;
    std::fclose(f);
    if (!ok) return -1;
    // Bytes 2C 01 give 300. FF FF gives -1 through the signed type, and a negative count is
    // treated as unknown, like a missing or short file.
    const int value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8)));
    return value >= 0 ? value : -1;
}

// The pointers lead into the caller's strings, which must stay alive and unchanged until the exec.
std::vector<char*> argumentVector(std::string& name, std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(name.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    return exitCodeOf(status);
}

}  // namespace

ScreenMode screenModeFor(bool verbose, bool outputIsTerminal) {
    if (verbose) return ScreenMode::shown;
    return outputIsTerminal ? ScreenMode::progress : ScreenMode::hidden;
}

// The unfinished line stays in the scanner between calls, so a label split over two reads is still
// found. A number is taken once its line has ended, and the result is true when at least one
// differs from the case before it.
bool scanScreen(ScreenScanner& scanner, std::string_view bytes) {
    static constexpr std::string_view kLabel = "CHARGEMENT N";
    bool changed = false;
    for (char c : bytes) {
        if (c != '\n') {
            scanner.line.push_back(c);
            if (scanner.line.size() > kScreenLineLimit) scanner.line.erase(0, scanner.line.size() - kScreenLineKept);
            continue;
        }
        // The box label: the degree sign (one byte or two), blanks, the number.
        const std::size_t at = scanner.line.rfind(kLabel);
        if (at != std::string::npos) {
            std::size_t i = at + kLabel.size();
            while (i < scanner.line.size() && (scanner.line[i] < '0' || scanner.line[i] > '9')) ++i;
            int number = 0;
            int digits = 0;
            // Six digits at most keep the number within an int.
            while (i < scanner.line.size() && scanner.line[i] >= '0' && scanner.line[i] <= '9' && digits < 6) {
                number = number * 10 + (scanner.line[i] - '0');
                ++i;
                ++digits;
            }
            if (digits > 0 && number != scanner.lastCase) {
                scanner.lastCase = number;
                changed = true;
            }
        }
        scanner.line.clear();
    }
    return changed;
}

std::string progressLine(const ChainConsole& console, double elapsedSeconds) {
    std::string text = "karvo: " + console.program;
    if (console.currentCase > 0) {
        text += ", case " + std::to_string(console.currentCase);
        if (console.caseCount >= 0) text += " of " + std::to_string(console.caseCount);
    }
    char time[48];
    const long tenths = static_cast<long>(elapsedSeconds * 10);
    // 75.38 seconds are 753 tenths, shown as 1:15.3. The tenths are cut, not rounded, and minutes
    // run on past 59: an hour is 60:00.0.
    std::snprintf(time, sizeof time, ", %ld:%02ld.%ld elapsed", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text + time;
}

std::string withoutControlBytes(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Escape and carriage return become '?', so a message cannot move the cursor or erase the
        // screen. Bytes from 0x80 up stay, which keeps UTF-8 letters whole.
        if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) c = '?';
    }
    return out;
}

int runProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& workdir,
               ChainConsole& console) {
    std::string name = program.string();
    std::vector<std::string> copies = args;
    std::vector<char*> argv = argumentVector(name, copies);
    console.program = program.filename().string();
    console.currentCase = 0;
    // The count is looked up while it is unknown and then kept for the programs that follow, so
    // the first program may run without one.
    if (console.caseCount < 0) console.caseCount = caseCountOfRun(workdir);
    std::fflush(stdout);
    std::fflush(stderr);

    const bool captured = console.mode != ScreenMode::shown;
    int screen[2] = {-1, -1};
    int messages[2] = {-1, -1};
    // The close-on-exec flag keeps the pipe ends themselves out of the new program; the copies
    // made by dup2 do not carry it and stay open as its outputs.
    if (captured && (pipe2(screen, O_CLOEXEC) != 0 || pipe2(messages, O_CLOEXEC) != 0)) {
        std::fprintf(stderr, "karvo: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
        // The first pipe may already be open when the second fails, hence the test for -1.
        for (int fd : {screen[0], screen[1], messages[0], messages[1]}) {
            if (fd >= 0) close(fd);
        }
        return 127;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "karvo: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
        if (captured) {
            for (int fd : {screen[0], screen[1], messages[0], messages[1]}) close(fd);
        }
        return 127;
    }
    if (pid == 0) {
        if (captured) {
            dup2(screen[1], STDOUT_FILENO);
            dup2(messages[1], STDERR_FILENO);
        }
        if (chdir(workdir.c_str()) != 0) _exit(127);
        // The directory has changed by now, so a relative program path is looked up from
        // `workdir`.
        execv(name.c_str(), argv.data());
        const std::string failure = "karvo: cannot run " + name + ": " + std::strerror(errno) + "\n";
        writeAll(STDERR_FILENO, failure);
        _exit(127);
    }
    if (!captured) return waitFor(pid);

    // The parent must give up its writing ends: while one is open, the reads below would not see
    // the end of the output and the loop would not finish.
    close(screen[1]);
    close(messages[1]);
    ScreenScanner scanner;
    pollfd fds[2] = {{screen[0], POLLIN, 0}, {messages[0], POLLIN, 0}};
    int open = 2;
    if (console.mode == ScreenMode::progress) drawProgress(console);
    auto lastDraw = std::chrono::steady_clock::now();
    char buffer[4096];
    while (open > 0) {
        // The time limit wakes the loop when the program is silent, so the elapsed time keeps
        // moving.
        const int ready = poll(fds, 2, kRedrawMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        for (int k = 0; k < 2 && ready > 0; ++k) {
            // A hang-up is followed by a read as well: it fetches what is left in the pipe, then
            // returns 0, and that closes this side. poll skips an entry whose descriptor is -1.
            if (fds[k].fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
                continue;
            }
            const std::string_view bytes(buffer, static_cast<std::size_t>(n));
            if (k == 0) {
                if (scanScreen(scanner, bytes)) {
                    console.currentCase = scanner.lastCase;
                    if (console.mode == ScreenMode::progress) drawProgress(console);
                }
            } else {
                // A message: off the progress line, shown, then the line again.
                clearProgress(console);
                writeAll(STDERR_FILENO, withoutControlBytes(bytes));
            }
        }
        if (console.mode == ScreenMode::progress &&
            std::chrono::steady_clock::now() - lastDraw >= std::chrono::milliseconds(kRedrawMilliseconds)) {
            drawProgress(console);
            lastDraw = std::chrono::steady_clock::now();
        }
    }
    // Reached with open pipes when poll fails. Closing them before the wait keeps the child from
    // blocking for good on a full pipe that is no longer read.
    for (pollfd& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    const int code = waitFor(pid);
    clearProgress(console);
    return code;
}

int runQuietly(const std::string& program, const std::vector<std::string>& args, const fs::path& logFile,
               int timeoutSeconds) {
    std::string name = program;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = argumentVector(name, copies);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        // A group of its own, so that the helpers it starts end with it.
        setpgid(0, 0);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        if (none >= 0) dup2(none, STDIN_FILENO);
        // A bare name is searched for in PATH; a name with a slash is taken as a path from the
        // current directory.
        if (name.find('/') == std::string::npos) {
            execvp(name.c_str(), argv.data());
        } else {
            execv(name.c_str(), argv.data());
        }
        _exit(127);
    }
    // Set on both sides of the fork: whichever process runs first, the group exists before the
    // kill below needs it.
    setpgid(pid, pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        // Looked at without reaping: while the ended program is not reaped its
        // number (and its group's) cannot be taken by another process.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
            if (errno == EINTR) continue;
            return 127;
        }
        // With WNOHANG a program still running also gives success, but leaves si_pid at zero; the
        // process number appears once it has ended.
        if (info.si_pid == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The group holds the helpers the program started: none outlives it.
    kill(-pid, SIGKILL);
    // A program that had already ended keeps its own exit status despite the kill. After a timeout
    // the status is of no interest, but the wait is still needed to reap the process.
    const int code = waitFor(pid);
    return timedOut ? kTimedOut : code;
}

}  // namespace karvo

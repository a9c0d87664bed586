/*
 * Starts a child process with its arguments, working directory and optional output file, then
 * waits and turns its end into one exit code. Failures in the child before the program starts come
 * back as 127, the same code as a failed fork. The temporary directory is created by its
 * constructor and removed by its destructor; a failure to create it shows only as an empty path.
 */
#include "driver/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace karvo {

int runProgramIn(const fs::path& program, const std::vector<std::string>& args, const fs::path& workdir,
                 const fs::path& output) {
    std::vector<std::string> copies;
    copies.push_back(program.string());
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into `copies`, which must not grow after this loop.
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0) _exit(127);
        if (!output.empty()) {
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = open("/dev/null", O_RDONLY);
            if (out < 0 || in < 0) _exit(127);
            dup2(out, 1);
            dup2(out, 2);
            dup2(in, 0);
        }
        execv(copies[0].c_str(), argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", copies[0].c_str(), std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Signal 9 gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TemporaryDirectory::TemporaryDirectory(const std::string& stem) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
    std::string pattern = (base / (stem + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace karvo

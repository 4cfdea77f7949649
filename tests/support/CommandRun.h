#pragma once
// Runs a program (the real `kelno` binary) as a child process and collects
// its exit code and output. A child that outlives its time limit is killed,
// so a command that hangs fails its test instead of stalling the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelno::testing {

struct CommandRun {
    int ExitCode = -1;  // -1 when killed by a signal or for running too long
    int Signal = 0;
    bool TimedOut = false;
    std::string Out;
    std::string Err;
};

struct CommandLimits {
    std::chrono::seconds Time{120};
    // Largest file the child may write, in bytes (0: no limit): a full disk without mounting one.
    long long FileSizeBytes = 0;
};

inline std::string SlurpFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `scratch` is a folder of the test's own for the output files.
inline CommandRun RunCommand(std::vector<std::string> args, const std::filesystem::path& scratch,
                             const CommandLimits& limits = {}) {
    const std::filesystem::path out = scratch / "command-out.txt";
    const std::filesystem::path err = scratch / "command-err.txt";
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    CommandRun run;
    pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot fork";
        return run;
    }
    if (child == 0) {
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0) _exit(126);
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (limits.FileSizeBytes > 0) {
            // Past the limit a write fails with EFBIG, as on a full disk; the signal it would raise is ignored.
            signal(SIGXFSZ, SIG_IGN);
            rlimit size{static_cast<rlim_t>(limits.FileSizeBytes), static_cast<rlim_t>(limits.FileSizeBytes)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limits.Time;
    int status = 0;
    for (;;) {
        pid_t got = waitpid(child, &status, WNOHANG);
        if (got == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            run.TimedOut = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.TimedOut && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    run.Out = SlurpFile(out);
    run.Err = SlurpFile(err);
    return run;
}

}  // namespace kelno::testing

#pragma once
// Runs a real program the way a player's shell would (its own process, its
// output captured to files in a folder of the test), for tests of commands.
// The environment is the test's own; set variables with ScopedEnvironment.
// A child that outlives its time limit is killed, so a command that hangs
// fails its test instead of stalling the run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelno::testing {

struct CommandRun {
    int ExitCode = -1;  // -1: it did not start or did not exit by itself
    int Signal = 0;     // the signal that ended it, if one did
    bool TimedOut = false;
    std::string Out;
    std::string Err;
};

struct CommandLimits {
    std::chrono::seconds Time{300};
    // Largest file the child may write, in bytes (0: no limit): a full disk without mounting one.
    long long FileSizeBytes = 0;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `args` starts with the program's path; out.txt and err.txt go into `folder`.
inline CommandRun RunCommand(std::vector<std::string> args, const std::filesystem::path& folder,
                             const CommandLimits& limits = {}) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::filesystem::path out = folder / "out.txt";
    const std::filesystem::path err = folder / "err.txt";
    CommandRun run;
    const pid_t child = fork();
    if (child < 0) {
        run.Err = "could not start " + args[0];
        return run;
    }
    if (child == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
        if (limits.FileSizeBytes > 0) {
            // Past the limit a write fails with EFBIG, as on a full disk; the signal it would raise is ignored.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size{static_cast<rlim_t>(limits.FileSizeBytes), static_cast<rlim_t>(limits.FileSizeBytes)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limits.Time;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.TimedOut = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!run.TimedOut && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    if (run.ExitCode == 127 && run.Out.empty() && run.Err.empty()) run.Err = "could not start " + args[0];
    return run;
}

}  // namespace kelno::testing

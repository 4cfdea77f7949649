// How light the `kelno` command starts, each figure against its goal:
//  - `kelno --help` against `/bin/true`, in interleaved pairs (one of each,
//    then again), so a machine that gets busier part-way slows both alike:
//    the ratio of the medians (goal: at most 10), the peak memory of the
//    command (goal: at most 12 MiB) and the shared libraries it loads;
//  - `kelno run` of a 20-minute level, the level imported by `kelno import`
//    from a made-up song as a player's would be: its peak memory (goal: at
//    most 24 MiB), the median of a few runs.
// Each program runs in its own process, its time from spawn to exit on the
// wall clock and its peak memory from the kernel (wait4's rusage). A child's
// peak counts the memory its parent held when it started the new program, so
// this one stays small: the song is written by a child process of its own.
//
//   kelno_start_bench [--pairs N] [--plays N] [--only help|run]
#include "BenchSong.h"

#include "platform/files/TemporaryFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr double c_helpRatioGoal = 10.0;
constexpr double c_helpPeakGoalMiB = 12.0;
constexpr double c_runPeakGoalMiB = 24.0;
constexpr int c_levelMinutes = 20;

struct Finished {
    bool Ok = false;
    double Ms = 0.0;
    double PeakMiB = 0.0;
    std::string Output;  // what it printed, when asked for
};

// Runs `args` with `extraEnv` added, its output to /dev/null or kept; its
// error stream stays this program's unless `quiet`.
Finished Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
             bool keepOutput = false, bool quiet = false) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput && pipe(pipeEnds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Finished finished;
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (keepOutput && pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            finished.Output.append(buffer, static_cast<std::size_t>(got));
        close(pipeEnds[0]);
    }
    if (spawned != 0) return finished;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    finished.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    finished.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    finished.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return finished;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

const char* Verdict(bool met) { return met ? "meets the goal" : "MISSES the goal"; }

// The shared libraries the dynamic loader maps for the command, as it lists them itself.
int SharedLibraries() {
    const Finished listed = Run({KELNO_COMMAND, "--help"}, {"LD_TRACE_LOADED_OBJECTS=1"}, true);
    int count = 0;
    for (std::size_t at = 0; at < listed.Output.size();) {
        const std::size_t end = std::min(listed.Output.find('\n', at), listed.Output.size());
        const std::string line = listed.Output.substr(at, end - at);
        if (line.find("linux-vdso") == std::string::npos && line.find_first_not_of(" \t") != std::string::npos) ++count;
        at = end + 1;
    }
    return count;
}

bool Help(int pairs) {
    std::vector<double> trueMs, helpMs, helpPeak;
    for (int i = 0; i < pairs; ++i) {
        const Finished base = Run({"/bin/true"});
        const Finished help = Run({KELNO_COMMAND, "--help"});
        if (!base.Ok || !help.Ok) {
            std::fprintf(stderr, "kelno_start_bench: %s failed\n", base.Ok ? "kelno --help" : "/bin/true");
            return false;
        }
        trueMs.push_back(base.Ms);
        helpMs.push_back(help.Ms);
        helpPeak.push_back(help.PeakMiB);
    }
    const double ratio = Median(helpMs) / Median(trueMs);
    const double peak = Median(helpPeak);
    std::printf("kelno --help, %d interleaved pairs with /bin/true: median %.2f ms against %.2f ms\n", pairs,
                Median(helpMs), Median(trueMs));
    std::printf("  time ratio %.1f (goal <= %.0f): %s\n", ratio, c_helpRatioGoal, Verdict(ratio <= c_helpRatioGoal));
    std::printf("  peak memory %.1f MiB (goal <= %.0f MiB): %s\n", peak, c_helpPeakGoalMiB,
                Verdict(peak <= c_helpPeakGoalMiB));
    std::printf("  shared libraries loaded: %d\n", SharedLibraries());
    return true;
}

bool LongRun(int plays) {
    const platform::TemporaryFolder folder;
    const fs::path song = folder.Path() / "twenty-minutes.ogg";
    std::printf("kelno run of a %d-minute level: writing the song...\n", c_levelMinutes);
    std::fflush(stdout);
    const pid_t writer = fork();
    if (writer == 0) {
        const platform::Result<void> written = kelno::bench::WriteBenchSong(song, c_levelMinutes);
        if (!written) std::fprintf(stderr, "kelno_start_bench: %s\n", written.Error().c_str());
        _exit(written ? 0 : 1);
    }
    int status = 0;
    if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const std::vector<std::string> env = {"KELNO_DATA_DIR=" + (folder.Path() / "data").string()};
    const fs::path levels = folder.Path() / "levels";
    const Finished imported = Run({KELNO_COMMAND, "import", song.string(), "--levels", levels.string()}, env);
    const fs::path level = levels / "twenty-minutes" / "twenty-minutes.level.json";
    if (!imported.Ok || !fs::exists(level)) {
        std::fprintf(stderr, "kelno_start_bench: kelno import of the song failed\n");
        return false;
    }
    std::printf("  imported in %.1f s (peak %.1f MiB)\n", imported.Ms / 1000.0, imported.PeakMiB);
    std::vector<double> peaks, seconds;
    for (int i = 0; i < plays; ++i) {
        // Quiet: it says on every run where the scratch save went.
        const Finished run = Run({KELNO_COMMAND, "run", level.string()}, env, false, true);
        if (!run.Ok) {
            std::fprintf(stderr, "kelno_start_bench: kelno run of the level failed\n");
            return false;
        }
        peaks.push_back(run.PeakMiB);
        seconds.push_back(run.Ms / 1000.0);
    }
    const double peak = Median(peaks);
    std::printf("  %d runs: peak memory median %.1f MiB (%.1f to %.1f), %.1f s each (goal <= %.0f MiB): %s\n", plays,
                peak, *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end()),
                Median(seconds), c_runPeakGoalMiB, Verdict(peak <= c_runPeakGoalMiB));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = 41, plays = 3;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pairs" && i + 1 < argc) {
            pairs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--plays" && i + 1 < argc) {
            plays = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--only" && i + 1 < argc && (std::strcmp(argv[i + 1], "help") == 0 ||
                                                       std::strcmp(argv[i + 1], "run") == 0)) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: kelno_start_bench [--pairs N] [--plays N] [--only help|run]\n");
            return 2;
        }
    }
    bool ok = true;
    if (only.empty() || only == "help") ok = Help(pairs) && ok;
    if (only.empty() || only == "run") ok = LongRun(plays) && ok;
    return ok ? 0 : 1;
}

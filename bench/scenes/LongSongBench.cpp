// A level on a real song of 1 or 20 minutes (Ogg Vorbis, 44.1 kHz mono, as
// the bundled songs are), played headless to its end from the level list:
// the process's peak memory, the time from pressing the level's button to
// the end of the first frame, and the longest frame of the play after it
// (streaming decodes on the game's thread as the mixer reaches each block:
// that frame is where a decode shows).
//
// SongStreamFrame reads the 20-minute song through a player's stream as the
// mixer does, one 60 Hz frame's worth of sound (735 frames) per iteration:
// the decoding the game's thread does per frame, on average and at worst
// (the frame that decodes a block).
//
// SongLevel/M/0 plays the song as the game does (streamed from its file);
// SongLevel/M/1 decodes the whole clip to floats when the level is chosen,
// as the game used to, so the two rows are the before and after of one run.
// Each play runs in a fresh process (this program run again), so its peak
// memory is its own and not the encoder's or an earlier row's.
#include "../../tests/scenes/GameTestLevels.h"
#include "BenchSong.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioStream.h"
#include "platform/files/TemporaryFolder.h"
#include "scenes/GameScene.h"
#include "scenes/HeadlessPlay.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace kelno;
namespace fs = std::filesystem;

constexpr const char* c_playFlag = "--play-song-level";

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// The child's part: prints "peak_mib first_frame_ms longest_frame_ms frames" or an error, exits 0 on a finished run.
int PlaySongLevel(const fs::path& song, int minutes, bool decodeWhole) {
    platform::TemporaryFolder data;
    setenv("KELNO_DATA_DIR", data.Path().c_str(), 1);
    std::vector<KelnoDataCell> melody;
    for (int i = 0; i < minutes * 480; ++i)
        melody.emplace_back(static_cast<float>(i) * 0.125f, static_cast<float>((i * 5) % 9) / 8.0f, 0.0f);
    auto level = testing::MakeLevel("Song", static_cast<float>(minutes) * 60.0f - 1.0f, 128.0f, std::move(melody));
    // What the level list does with a song (LevelLoader's default).
    platform::AudioClipLoadResult listed = platform::AudioClipLoader::Load(song, platform::eClipDecoding::Streamed);
    if (!listed.Ok()) {
        std::printf("error %s\n", listed.Error().c_str());
        return 1;
    }
    level->AudioClip = *listed;
    level->AudioPath = song;

    using Clock = std::chrono::steady_clock;
    Clock::time_point chosen, last;
    double firstFrameMs = -1.0, longestMs = 0.0;
    HeadlessRunOptions options;
    options.BeforeStart = [&](platform::Scene&, const GameSceneRefs&) {
        chosen = Clock::now();
        // The old start of a level: every sample decoded before the first frame.
        if (!decodeWhole) return;
        platform::AudioClipLoadResult whole = platform::AudioClipLoader::Load(song, platform::eClipDecoding::Full);
        level->AudioClip = whole ? *whole : nullptr;
    };
    options.AfterFrame = [&](platform::Scene&, const GameSceneRefs&, long frame) {
        const Clock::time_point now = Clock::now();
        if (frame == 0)
            firstFrameMs = std::chrono::duration<double, std::milli>(now - chosen).count();
        else
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    const HeadlessRunResult result = PlayLevelHeadless({level}, 0, options);
    if (!result.Finished) {
        std::printf("error %s\n", result.Error.c_str());
        return 1;
    }
    std::printf("%.3f %.3f %.3f %ld\n", PeakMiB(), firstFrameMs, longestMs, result.Frames);
    return 0;
}

const fs::path& SongFile(int minutes) {
    static platform::TemporaryFolder folder;
    static std::map<int, fs::path> songs;
    auto found = songs.find(minutes);
    if (found != songs.end()) return found->second;
    fs::path path = folder.Path() / ("song-" + std::to_string(minutes) + ".ogg");
    if (!bench::WriteBenchSong(path, minutes)) path.clear();
    return songs.emplace(minutes, path).first->second;
}

void SongLevel(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const bool whole = state.range(1) != 0;
    const fs::path& song = SongFile(minutes);
    if (song.empty()) {
        state.SkipWithError("the song could not be encoded");
        return;
    }
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const std::string minutesArg = std::to_string(minutes);
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl("/proc/self/exe", "kelno_long_song_bench", c_playFlag, song.c_str(), minutesArg.c_str(),
                  whole ? "whole" : "streamed", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        double peak = 0.0, firstFrame = 0.0, longest = 0.0;
        long frames = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(text.c_str(), "%lf %lf %lf %ld", &peak, &firstFrame, &longest, &frames) != 4) {
            state.SkipWithError(("the play failed: " + text).c_str());
            return;
        }
        state.SetIterationTime(firstFrame / 1000.0);
        state.counters["peak_MiB"] = peak;
        state.counters["first_frame_ms"] = firstFrame;
        state.counters["longest_frame_ms"] = longest;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["song_MiB"] = static_cast<double>(fs::file_size(song)) / (1024.0 * 1024.0);
    }
}
BENCHMARK(SongLevel)
    ->ArgsProduct({{1, 20}, {0, 1}})
    ->ArgNames({"minutes", "whole"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SongStreamFrame(benchmark::State& state) {
    const fs::path& song = SongFile(20);
    platform::AudioClipLoadResult loaded =
        song.empty() ? platform::Fail("no song")
                     : platform::AudioClipLoader::Load(song, platform::eClipDecoding::Streamed);
    platform::Result<std::unique_ptr<platform::AudioStreamDecoder>> decoder =
        loaded ? (*loaded)->OpenStream() : platform::Fail(loaded.Error());
    if (!decoder) {
        state.SkipWithError("the song could not be made or opened");
        return;
    }
    platform::AudioStream stream(std::move(*decoder), (*loaded)->Frames(), "song");
    using Clock = std::chrono::steady_clock;
    constexpr std::size_t c_framesPerStep = bench::c_songRate / 60;
    std::size_t at = 0;
    double worst = 0.0, sum = 0.0;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        for (std::size_t i = 0; i < c_framesPerStep; ++i, ++at) benchmark::DoNotOptimize(stream.Frame(at));
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
        worst = std::max(worst, us);
        sum += us;
    }
    state.counters["worst_us"] = worst;
    state.counters["mean_us"] = sum / static_cast<double>(state.iterations());
}
// The whole song, once.
BENCHMARK(SongStreamFrame)->Iterations(20 * 60 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], c_playFlag) == 0)
        return PlaySongLevel(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "whole") == 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

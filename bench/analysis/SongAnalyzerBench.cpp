// Speed and memory of the song analyzer on the bundled composer songs.
//
// Speed: "realtime" is seconds of song analysed per second of one core's time
// (the analyzer runs on the calling thread alone).
// Memory: the analyzer's peak working memory beyond the decoded audio, for
// songs of 1, 5 and 20 minutes (the song repeated), each measured in a fresh
// child process as the growth of its peak resident size during the analysis.
// From a file: the same speed with the song decoded from a WAV file as it is read.
// Import: the peak resident size of a whole import of a song file of 1, 5 and
// 20 minutes (44.1 kHz stereo WAV; decoding, analysis and the level's Ogg
// included), run by this program started afresh, beside the peak of the same
// program started and doing nothing.
#include "analysis/LevelImporter.h"
#include "analysis/SongAnalyzer.h"
#include "composer/Composer.h"
#include "composer/DemoSongs.h"
#include "composer/SongRenderer.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace kelno;

// The bundled song `index` (0 to 2), rendered once.
const analysis::SongAudio& Song(std::size_t index = 0) {
    static const std::vector<analysis::SongAudio> songs = [] {
        const composer::SongRenderer renderer;
        std::vector<analysis::SongAudio> all;
        for (const composer::SongPlan& plan : composer::DemoSongs()) {
            analysis::SongAudio song;
            song.Mono = renderer.Render(composer::Composer::Compose(plan));
            song.SampleRate = renderer.SampleRate();
            song.Channels = 1;
            all.push_back(std::move(song));
        }
        return all;
    }();
    return songs.at(index);
}

void BM_AnalyzeSong(benchmark::State& state) {
    const analysis::SongAudio& audio = Song(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        analysis::SongAnalysis result = analysis::SongAnalyzer::Analyze(audio, "song");
        benchmark::DoNotOptimize(result);
    }
    state.counters["realtime"] =
        benchmark::Counter(audio.Seconds() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["song_s"] = audio.Seconds();
}
BENCHMARK(BM_AnalyzeSong)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_AnalyzerPeakMemory(benchmark::State& state) {
    const double minutes = static_cast<double>(state.range(0));
    const analysis::SongAudio& song = Song();
    long grown = 0;
    for (auto _ : state) {
        int pipe_[2];
        if (pipe(pipe_) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            analysis::SongAudio audio;
            audio.SampleRate = song.SampleRate;
            audio.Channels = 1;
            const auto frames = static_cast<std::size_t>(minutes * 60.0 * song.SampleRate);
            audio.Mono.reserve(frames);
            while (audio.Mono.size() < frames)
                audio.Mono.insert(audio.Mono.end(), song.Mono.begin(),
                                  song.Mono.begin() + static_cast<std::ptrdiff_t>(
                                                          std::min(song.Mono.size(), frames - audio.Mono.size())));
            const long before = PeakKilobytes();
            analysis::SongAnalysis result = analysis::SongAnalyzer::Analyze(audio, "song");
            benchmark::DoNotOptimize(result);
            const long growth = PeakKilobytes() - before;
            [[maybe_unused]] ssize_t w = write(pipe_[1], &growth, sizeof growth);
            _exit(0);
        }
        close(pipe_[1]);
        [[maybe_unused]] ssize_t r = read(pipe_[0], &grown, sizeof grown);
        close(pipe_[0]);
        waitpid(child, nullptr, 0);
    }
    state.counters["audio_MiB"] = minutes * 60.0 * song.SampleRate * sizeof(float) / (1024.0 * 1024.0);
    state.counters["analysis_peak_MiB"] = static_cast<double>(grown) / 1024.0;
}
BENCHMARK(BM_AnalyzerPeakMemory)->Arg(1)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

// A WAV file of `minutes` of the first bundled song repeated, in stereo (the
// right channel a little quieter), written a block at a time.
bool WriteLongSong(const std::filesystem::path& path, double minutes) {
    const analysis::SongAudio& song = Song();
    SF_INFO info{};
    info.samplerate = song.SampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const auto frames = static_cast<std::size_t>(minutes * 60.0 * song.SampleRate);
    std::vector<float> block;
    bool ok = true;
    for (std::size_t at = 0; at < frames && ok;) {
        const std::size_t from = at % song.Mono.size();
        const std::size_t count = std::min({std::size_t{65536}, frames - at, song.Mono.size() - from});
        block.resize(2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            block[2 * i] = song.Mono[from + i];
            block[2 * i + 1] = 0.8f * song.Mono[from + i];
        }
        ok = sf_writef_float(file, block.data(), static_cast<sf_count_t>(count)) == static_cast<sf_count_t>(count);
        at += count;
    }
    return sf_close(file) == 0 && ok;
}

// Runs this program again with `arguments`; the peak resident size in KiB
// that the child reports of itself (its own, from exec on: what wait4 tells
// of a child includes the parent's image it was forked from), or -1.
long ChildPeakKilobytes(const std::vector<std::string>& arguments) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<std::string> words{self.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string command;
    for (const std::string& word : words) command += fmt::format("'{}' ", word);
    FILE* child = popen(command.c_str(), "r");
    if (!child) return -1;
    long peak = -1;
    if (std::fscanf(child, "%ld", &peak) != 1) peak = -1;
    return pclose(child) == 0 ? peak : -1;
}

// This process's peak resident size (VmHWM) in KiB, or -1.
long OwnPeakKilobytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long peak = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    std::fclose(status);
    return peak;
}

void BM_ImportPeakMemory(benchmark::State& state) {
    const double minutes = static_cast<double>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelno-import-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path song = folder / "long-song.wav";
    if (!WriteLongSong(song, minutes)) {
        state.SkipWithError("cannot write the song file");
        std::filesystem::remove_all(folder);
        return;
    }
    long peak = -1, idle = -1;
    double seconds = 0.0;
    for (auto _ : state) {
        idle = ChildPeakKilobytes({"--idle-child"});
        const auto started = std::chrono::steady_clock::now();
        peak = ChildPeakKilobytes({"--import-child", song.string(), (folder / "levels").string()});
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    std::filesystem::remove_all(folder);
    if (peak < 0 || idle < 0) {
        state.SkipWithError("the import's child process failed");
        return;
    }
    state.counters["song_min"] = minutes;
    state.counters["import_peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["idle_peak_MiB"] = static_cast<double>(idle) / 1024.0;
    state.counters["realtime"] = minutes * 60.0 / seconds;
}
BENCHMARK(BM_ImportPeakMemory)->Arg(1)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

// The first song from a 44.1 kHz stereo WAV file (decoding, down-mix and analysis), read in blocks.
void BM_AnalyzeSongFile(benchmark::State& state) {
    const std::filesystem::path song =
        std::filesystem::temp_directory_path() / ("kelno-analysis-bench-" + std::to_string(getpid()) + ".wav");
    const double minutes = Song().Seconds() / 60.0;
    if (!WriteLongSong(song, minutes)) {
        state.SkipWithError("cannot write the song file");
        return;
    }
    for (auto _ : state) {
        analysis::SongAnalysisResult result = analysis::SongAnalyzer::Analyze(song, "song");
        if (!result.Ok()) state.SkipWithError(result.Error().c_str());
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove(song);
    state.counters["realtime"] =
        benchmark::Counter(minutes * 60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyzeSongFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The child's side of BM_ImportPeakMemory: imports the song and exits.
int ImportChild(const char* song, const char* levels) {
    analysis::ImportOptions options;
    options.LevelsFolder = levels;
    const analysis::ImportResult imported = analysis::LevelImporter::Import(song, options);
    if (!imported.Ok()) {
        std::fprintf(stderr, "import failed: %s\n", imported.Error().c_str());
        return 1;
    }
    std::printf("%ld\n", OwnPeakKilobytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--idle-child") == 0) return std::printf("%ld\n", OwnPeakKilobytes()) > 0 ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--import-child") == 0) return ImportChild(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Speed and memory of the song analyzer on the bundled composer songs.
//
// Speed: "realtime" is seconds of song analysed per second of one core's time
// (the analyzer runs on the calling thread alone).
// Memory: the analyzer's peak working memory beyond the decoded audio, for
// songs of 1, 5 and 20 minutes (the song repeated), each measured in a fresh
// child process as the growth of its peak resident size during the analysis.
#include "analysis/SongAnalyzer.h"
#include "composer/Composer.h"
#include "composer/DemoSongs.h"
#include "composer/SongRenderer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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

}  // namespace

BENCHMARK_MAIN();

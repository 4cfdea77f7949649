// The cost of one stream window in each mode, on streams of 100, 10,000 and
// 1,000,000 cells, and the heap allocations a window makes once the event
// lists have grown.
//
// "Playback" advances the clock by one 60 Hz frame per window, the way every
// consumer reads a stream; "Seek" puts each window at a random place in the
// stream, which defeats the caches. Cells are 0.1 s apart with 0.25 s
// transitions on either side, so a window yields the same few cells at every
// stream length: what grows with the length is the search alone. After the
// runs the program prints, per mode, the cost of a window on the longest
// stream divided by the cost on the shortest (the medians, when run with
// --benchmark_repetitions).
#include "tools/AllocationCounter.h"
#include "streams/KelnoData_Scriptable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <unistd.h>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kelno::eKelnoAudioDataInterpretation;
using kelno::KelnoData_Scriptable;
using kelno::KelnoDataCell;

constexpr float c_cellSpacing = 0.1f;
constexpr float c_transition = 0.25f;
constexpr float c_frame = 1.0f / 60.0f;
// Windows stay clear of the stream's first Pre + Post seconds, where the
// parallel mode yields a cell for every index.
constexpr float c_firstTime = 1.0f;

std::unique_ptr<KelnoData_Scriptable> MakeStream(int mode, int cells) {
    auto stream = std::make_unique<KelnoData_Scriptable>("bench");
    std::vector<KelnoDataCell> data;
    data.reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        data.emplace_back(static_cast<float>(i) * c_cellSpacing, std::sin(static_cast<float>(i) * 0.37f),
                          static_cast<float>(i % 7));
    }
    stream->SetData(std::move(data));
    stream->DataInterpretation = static_cast<eKelnoAudioDataInterpretation>(mode);
    stream->PreTransitionDuration = c_transition;
    stream->PostTransitionDuration = c_transition;
    stream->SetMinValue(-1.0f);
    stream->SetMaxValue(1.0f);
    stream->SetDuration(static_cast<float>(cells - 1) * c_cellSpacing);
    return stream;
}

// One 60 Hz frame after the other, as every consumer reads a stream; back to
// the start near the end.
class PlaybackWindows {
public:
    explicit PlaybackWindows(KelnoData_Scriptable& stream) : m_stream(stream), m_lastTime(stream.Duration() - 1.0f) {
        m_stream.SetTimeStamp(m_time);
    }
    void operator()() {
        m_time += c_frame;
        if (m_time > m_lastTime) m_time = c_firstTime;
        m_stream.SetTimeStamp(m_time);
    }

private:
    KelnoData_Scriptable& m_stream;
    float m_lastTime;
    float m_time = c_firstTime;
};

// Frame-long windows at random places in the stream.
class SeekWindows {
public:
    explicit SeekWindows(KelnoData_Scriptable& stream) : m_stream(stream), m_starts(4096) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(c_firstTime, stream.Duration() - 1.0f);
        for (float& start : m_starts) start = place(random);
    }
    void operator()() {
        const float start = m_starts[m_next++ % m_starts.size()];
        m_stream.SetTimeRange(start, start + c_frame);
    }

private:
    KelnoData_Scriptable& m_stream;
    std::vector<float> m_starts;
    std::size_t m_next = 0;
};

// Enough windows for the event lists to grow to what a window needs.
template <class Windows>
void WarmUp(Windows& windows) {
    for (int i = 0; i < 1000; ++i) windows();
}

template <class Windows>
void BM_Window(benchmark::State& state) {
    auto stream = MakeStream(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Windows windows(*stream);
    WarmUp(windows);
    std::size_t yielded = 0;
    for (auto _ : state) {
        windows();
        yielded += stream->Events().size();
        benchmark::DoNotOptimize(stream->NormalizedEvents().data());
    }
    state.counters["mode"] = static_cast<double>(state.range(0));
    state.counters["cells"] = static_cast<double>(state.range(1));
    state.counters["yielded_per_window"] = static_cast<double>(yielded) / static_cast<double>(state.iterations());
}

// Counted outside the benchmark loop, which allocates now and then itself.
template <class Windows>
std::size_t AllocationsPerWindows(int mode, int cells, int count) {
    auto stream = MakeStream(mode, cells);
    Windows windows(*stream);
    WarmUp(windows);
    const std::size_t before = AllocationCount();
    for (int i = 0; i < count; ++i) windows();
    return AllocationCount() - before;
}

BENCHMARK(BM_Window<PlaybackWindows>)->Name("Playback")->ArgsProduct({{0, 1, 2, 3}, {100, 10000, 1000000}});
BENCHMARK(BM_Window<SeekWindows>)->Name("Seek")->ArgsProduct({{0, 1, 2, 3}, {100, 10000, 1000000}});

constexpr int c_countedWindows = 100000;

// Keeps each run's time per window for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_repetitions the median, which comes last, wins.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const int mode = static_cast<int>(run.counters.at("mode").value);
            const int cells = static_cast<int>(run.counters.at("cells").value);
            m_nanoseconds[{run.run_name.function_name, mode, cells}] =
                run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void PrintSummary() const {
        static const char* c_modes[] = {"SingleEvents", "Continuous", "ContinuousWithTransitions",
                                        "ContinuousParallelWithTransitions"};
        std::printf(
            "\nCost of a window on 1,000,000 cells / on 100 cells (goal: below 3), and heap allocations\n"
            "in %d windows after the lists have grown, on 100 / 10,000 / 1,000,000 cells\n",
            c_countedWindows);
        for (const char* family : {"Playback", "Seek"}) {
            for (int mode = 0; mode < 4; ++mode) {
                auto small = m_nanoseconds.find({family, mode, 100});
                auto large = m_nanoseconds.find({family, mode, 1000000});
                if (small == m_nanoseconds.end() || large == m_nanoseconds.end()) continue;
                std::size_t allocations[3];
                const int sizes[3] = {100, 10000, 1000000};
                for (int k = 0; k < 3; ++k) {
                    allocations[k] = std::string_view(family) == "Playback"
                                         ? AllocationsPerWindows<PlaybackWindows>(mode, sizes[k], c_countedWindows)
                                         : AllocationsPerWindows<SeekWindows>(mode, sizes[k], c_countedWindows);
                }
                std::printf("  %-8s %-34s %6.1f ns / %6.1f ns = %5.2f   allocations: %zu / %zu / %zu\n", family,
                            c_modes[mode], large->second, small->second, large->second / small->second, allocations[0],
                            allocations[1], allocations[2]);
            }
        }
    }

private:
    std::map<std::tuple<std::string, int, int>, double> m_nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // The allocation figures mean something only if the counter sees allocations.
        const std::size_t before = AllocationCount();
        std::vector<int> probe(16);
        benchmark::DoNotOptimize(probe.data());
        if (AllocationCount() == before) {
            std::fprintf(stderr, "the allocation counter is not in use\n");
            return 1;
        }
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}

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
#include "AllocationCounter.h"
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

void Report(benchmark::State& state, int mode, int cells, std::size_t allocations, std::size_t yielded) {
    const double windows = static_cast<double>(state.iterations());
    state.counters["mode"] = mode;
    state.counters["cells"] = cells;
    state.counters["allocs_per_window"] = static_cast<double>(allocations) / windows;
    state.counters["yielded_per_window"] = static_cast<double>(yielded) / windows;
}

void BM_PlaybackWindow(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int cells = static_cast<int>(state.range(1));
    auto stream = MakeStream(mode, cells);
    const float lastTime = stream->Duration() - 1.0f;
    float time = c_firstTime;
    auto step = [&] {
        time += c_frame;
        if (time > lastTime) time = c_firstTime;
        stream->SetTimeStamp(time);
    };
    stream->SetTimeStamp(time);
    for (int i = 0; i < 1000; ++i) step();  // the event lists grow to what a window needs

    std::size_t yielded = 0;
    const std::size_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        step();
        yielded += stream->Events().size();
        benchmark::DoNotOptimize(stream->NormalizedEvents().data());
    }
    Report(state, mode, cells, AllocationCount() - allocationsBefore, yielded);
}

void BM_SeekWindow(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int cells = static_cast<int>(state.range(1));
    auto stream = MakeStream(mode, cells);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(c_firstTime, stream->Duration() - 1.0f);
    std::vector<float> starts(4096);
    for (float& start : starts) start = place(random);
    std::size_t next = 0;
    auto window = [&] {
        const float start = starts[next++ % starts.size()];
        stream->SetTimeRange(start, start + c_frame);
    };
    for (int i = 0; i < 1000; ++i) window();

    std::size_t yielded = 0;
    const std::size_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        window();
        yielded += stream->Events().size();
        benchmark::DoNotOptimize(stream->NormalizedEvents().data());
    }
    Report(state, mode, cells, AllocationCount() - allocationsBefore, yielded);
}

BENCHMARK(BM_PlaybackWindow)->ArgsProduct({{0, 1, 2, 3}, {100, 10000, 1000000}});
BENCHMARK(BM_SeekWindow)->ArgsProduct({{0, 1, 2, 3}, {100, 10000, 1000000}});

// Keeps each run's time per window and allocations for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    struct Figure {
        double nanoseconds = 0.0;
        double allocations = 0.0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_repetitions the median, which comes last, wins.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string family = run.run_name.function_name;
            const int mode = static_cast<int>(run.counters.at("mode").value);
            const int cells = static_cast<int>(run.counters.at("cells").value);
            const double nanoseconds = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                       benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_figures[{family, mode, cells}] = {nanoseconds, run.counters.at("allocs_per_window").value};
        }
    }

    void PrintSummary() const {
        static const char* c_modes[] = {"SingleEvents", "Continuous", "ContinuousWithTransitions",
                                        "ContinuousParallelWithTransitions"};
        std::printf("\nCost of a window on 1,000,000 cells / on 100 cells (goal: below 3)\n");
        for (const char* family : {"BM_PlaybackWindow", "BM_SeekWindow"}) {
            for (int mode = 0; mode < 4; ++mode) {
                auto small = m_figures.find({family, mode, 100});
                auto large = m_figures.find({family, mode, 1000000});
                if (small == m_figures.end() || large == m_figures.end()) continue;
                double allocations = 0.0;
                for (int cells : {100, 10000, 1000000}) {
                    if (auto it = m_figures.find({family, mode, cells}); it != m_figures.end()) {
                        allocations = std::max(allocations, it->second.allocations);
                    }
                }
                std::printf("  %-18s %-34s %6.1f ns / %6.1f ns = %5.2f   allocations per window: %g\n", family,
                            c_modes[mode], large->second.nanoseconds, small->second.nanoseconds,
                            large->second.nanoseconds / small->second.nanoseconds, allocations);
            }
        }
    }

private:
    std::map<std::tuple<std::string, int, int>, Figure> m_figures;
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

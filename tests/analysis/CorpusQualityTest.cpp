// The analyzer against songs whose truth is known: a corpus of composer songs
// is made, imported as levels and laid out as tracks, and every figure is
// printed per song and in total.
#include "AnalysisCorpus.h"

#include "analysis/LevelImporter.h"
#include "game/LevelLoader.h"
#include "game/TrackBuilder.h"
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace kelno::analysis::test {
namespace {

// Scores the analyzer by running each corpus song through the whole import and comparing the
// result with the composition it was made from. Measure does this for one song and returns a
// SongFigures; Nearest, Lane and Correlation are its arithmetic. The test spreads the songs over
// worker threads, each writing its own slot, and after joining them adds up counts, prints the
// table and checks the goals. A non-empty Error marks a song whose later figures were never filled
// in, so it has to be looked at before them.
struct SongFigures {
    std::string Name;
    std::string Error;
    std::string TrueTempi;         // of the song's tempo sections, in order
    std::string Tempi;             // found
    double WorstTempoError = 0.0;  // bpm, over the song's sections
    int Platforms = 0, OnBeat = 0;
    int LeadNotes = 0, Found = 0;
    int Cells = 0, CellsOnNotes = 0;
    double LaneCorrelation = 0.0;
};

// Distance from t to the closest element. Only the two neighbours of the insertion point can be
// closest, so the input must be sorted. With {1.0, 2.0} and t = 1.4 the later one is 0.6 away and
// the earlier one 0.4, which gives 0.4. An empty list gives 1e9, which fails every tolerance used
// here.
double Nearest(const std::vector<double>& sorted, double t) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), t);
    double best = 1e9;
    if (it != sorted.end()) best = *it - t;
    if (it != sorted.begin()) best = std::fabs(*(it - 1) - t) < std::fabs(best) ? *(it - 1) - t : best;
    return std::fabs(best);
}

// Maps a value to one of five lanes, 0 to 4, by its place in its own range: pitch 67 between 60
// and 72 gives 4 * 0.583 = 2.33, so lane 2. A range without width gives lane 0 instead of a
// division by zero.
int Lane(float value, float low, float high) {
    const float v = high > low ? std::clamp((value - low) / (high - low), 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::nearbyint(4.0f * v));
}

// Pearson correlation of two lists paired by index, so b must be at least as long as a. Fewer than
// three pairs, or a list whose values are all equal, gives 0, which counts as no agreement rather
// than as NaN in the mean.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const auto n = static_cast<double>(a.size());
    if (a.size() < 3) return 0.0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// Composes, imports and measures one song. Each failed step returns early with Error set and the
// counts so far. It runs on several threads at once, so it works on locals and the shared folder
// and makes no test assertions of its own.
SongFigures Measure(const CorpusSong& song, const std::filesystem::path& folder) {
    SongFigures figures;
    figures.Name = song.Plan.Name;
    composer::Composition composition;
    const std::filesystem::path file = WriteCorpusSong(song, folder / "songs", composition, figures.Error);
    if (file.empty()) return figures;
    const CorpusTruth truth = TruthOf(song, composition);
    ImportOptions options;
    options.LevelsFolder = folder / "levels";
    const ImportResult imported = LevelImporter::Import(file, options);
    if (!imported.Ok()) {
        figures.Error = imported.Error();
        return figures;
    }

    // Tempo: each true section against the found section playing at its middle.
    const TempoMap& map = imported->Analysis.Tempo;
    for (const TempoSection& s : map.Sections) figures.Tempi += fmt::format("{:.2f} ", s.Bpm());
    // Neighbouring sections of equal tempo are listed once: 120, 120, 140 prints as "120 140". The
    // exact comparison works because an unchanged tempo is the same stored number.
    double lastTrue = 0.0;
    for (const composer::Section& section : composition.Sections) {
        if (section.Bpm != lastTrue) figures.TrueTempi += fmt::format("{:.0f} ", section.Bpm);
        lastTrue = section.Bpm;
    }
    for (const composer::Section& section : composition.Sections) {
        // Section times count from the start of the composition, while the audio has a lead-in
        // before it. With a lead-in of 0.5 s, a section from 10 s lasting 8 s is sampled at 14.5
        // s. The middle keeps a slightly misplaced section boundary from counting as a wrong
        // tempo.
        const double middle = song.LeadInSeconds + section.StartTime + 0.5 * section.Duration();
        // Starting from the first section covers a middle that lies before its Start. The loop
        // keeps the last section that has begun, which relies on the sections being in time order;
        // the map must hold at least one.
        const TempoSection* playing = &map.Sections.front();
        for (const TempoSection& s : map.Sections)
            if (s.Start <= middle) playing = &s;
        figures.WorstTempoError = std::max(figures.WorstTempoError, std::fabs(playing->Bpm() - section.Bpm));
    }

    // Platforms: the game's own track builder on the imported level.
    LevelLoadResult level = LevelLoader().Load(imported->LevelFile);
    if (!level.Ok()) {
        figures.Error = level.Error();
        return figures;
    }
    platform::Scene scene;
    auto& builder = scene.CreateObject("Track").AddComponent<TrackBuilder>();
    // Only the distances are read afterwards, so a bare object is enough as a platform.
    builder.SetPlatformPrefab(platform::ObjectTemplate(
        "Platform", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            return s.CreateObject("Platform", parent);
        }));
    // The 5.0 is track units per second, and the division below turns distances back into seconds
    // with the same number: z = 12.5 is 2.5 s. Change both together.
    builder.BuildLevel(**level, 5.0f);
    for (float z : builder.Distances()) {
        ++figures.Platforms;
        if (Nearest(truth.Beats, z / 5.0) <= 0.030) ++figures.OnBeat;
    }

    // Melody: lead notes with a found note within 50 ms, and the lanes of those pairs.
    const auto& cells = (*level)->MelodyData->Data();
    std::vector<double> starts;
    for (const KelnoDataCell& cell : cells) starts.push_back(cell.TimeStamp);
    std::vector<double> leadStarts;
    // Starts at the opposite ends, so the first lead note sets both bounds.
    int lowPitch = 127, highPitch = 0;
    for (const composer::Note& note : truth.Lead) {
        leadStarts.push_back(note.Time);
        lowPitch = std::min(lowPitch, note.Pitch);
        highPitch = std::max(highPitch, note.Pitch);
    }
    std::vector<double> trueLanes, foundLanes;
    for (const composer::Note& note : truth.Lead) {
        ++figures.LeadNotes;
        // Takes the earliest cell in the window, not the closest: for a note at 2.00 s with cells
        // at 1.96 and 2.01 it picks 1.96. Two notes close together may share one cell. The search
        // needs the cells in time order.
        auto it = std::lower_bound(starts.begin(), starts.end(), note.Time - 0.050);
        if (it == starts.end() || *it > note.Time + 0.050) continue;
        ++figures.Found;
        // starts holds one entry per cell in the same order, so a position in one is valid in the
        // other.
        const KelnoDataCell& cell = cells[static_cast<std::size_t>(it - starts.begin())];
        trueLanes.push_back(
            Lane(static_cast<float>(note.Pitch), static_cast<float>(lowPitch), static_cast<float>(highPitch)));
        // The found lane is scaled by the melody stream's own range and the true lane by the
        // song's pitch range. The correlation thus compares the shape of the two melodies, not
        // their units.
        foundLanes.push_back(Lane(cell.Value, (*level)->MelodyData->MinValue(), (*level)->MelodyData->MaxValue()));
    }
    // Nearest needs sorted input, and the order of the lead notes is not relied on.
    std::sort(leadStarts.begin(), leadStarts.end());
    // The opposite question to the loop above: that one counts notes the analyzer missed, this one
    // cells it made up. Without it, a melody with cells everywhere would score perfectly.
    for (double t : starts) {
        ++figures.Cells;
        if (Nearest(leadStarts, t) <= 0.050) ++figures.CellsOnNotes;
    }
    figures.LaneCorrelation = Correlation(trueLanes, foundLanes);
    return figures;
}

TEST(CorpusQuality, TempoBeatsAndMelodyAgainstTheComposersTruth) {
#ifndef NDEBUG
    // The figures are the optimised build's to report; under the sanitizers the
    // corpus would take many minutes, and the import tests cover the same code there.
    GTEST_SKIP() << "measured in the release build";
#endif
    const std::vector<CorpusSong> corpus = AnalysisCorpus();
    ASSERT_GE(corpus.size(), 20u);
    platform::TemporaryFolder folder;
    // Made before the workers start, so none of them has to create the folder they share.
    std::filesystem::create_directories(folder.Path() / "songs");
    // Sized up front: each worker writes only the elements whose index it drew, so the vector
    // never reallocates and needs no lock.
    std::vector<SongFigures> figures(corpus.size());
    // Composing and analysing are independent per song: share them over the cores, at most four.
    std::atomic<std::size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown; the clamp still gives one
    // worker.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&] {
            // The atomic increment hands out each index once, so a thread that finishes a short
            // song simply takes the next. Indices past the end stop the loop.
            for (std::size_t i; (i = next++) < corpus.size();) figures[i] = Measure(corpus[i], folder.Path());
        });
    // The workers hold references to the locals above, and the figures may be read only once every
    // thread has been joined.
    for (std::thread& worker : workers) worker.join();

    int tempoRight = 0, platforms = 0, onBeat = 0, lead = 0, found = 0, cells = 0, cellsOnNotes = 0;
    double correlation = 0.0;
    std::printf("%-16s %-9s %-14s %6s %14s %14s %14s %6s\n", "song", "true bpm", "found bpm", "worst", "platforms<30ms",
                "lead<50ms", "cells on notes", "lanes r");
    for (const SongFigures& f : figures) {
        EXPECT_EQ(f.Error, "") << f.Name;
        // A failed song adds nothing to the totals, but it is still missing from tempoRight, so
        // the last check fails as well.
        if (!f.Error.empty()) continue;
        EXPECT_LE(f.WorstTempoError, 1.0) << f.Name << " found at " << f.Tempi;
        tempoRight += f.WorstTempoError <= 1.0 ? 1 : 0;
        platforms += f.Platforms, onBeat += f.OnBeat, lead += f.LeadNotes, found += f.Found;
        cells += f.Cells, cellsOnNotes += f.CellsOnNotes;
        // Divides by all songs, so one that failed pulls the mean down as a zero.
        correlation += f.LaneCorrelation / static_cast<double>(figures.size());
        std::printf("%-16s %-9s %-14s %6.2f   %4d/%-4d %3.0f%% %4d/%-4d %3.0f%% %4d/%-4d %3.0f%% %6.2f\n",
                    f.Name.c_str(), f.TrueTempi.c_str(), f.Tempi.c_str(), f.WorstTempoError, f.OnBeat, f.Platforms,
                    100.0 * f.OnBeat / std::max(1, f.Platforms), f.Found, f.LeadNotes,
                    100.0 * f.Found / std::max(1, f.LeadNotes), f.CellsOnNotes, f.Cells,
                    100.0 * f.CellsOnNotes / std::max(1, f.Cells), f.LaneCorrelation);
    }
    // The lower bound of 1 avoids dividing by zero; with no platforms at all the share is 0 and
    // misses the goal.
    const double onBeatShare = static_cast<double>(onBeat) / std::max(1, platforms);
    const double foundShare = static_cast<double>(found) / std::max(1, lead);
    std::printf(
        "total: tempo within 1 bpm on %d of %zu songs; platforms on a beat %d/%d (%.1f%%); lead notes found "
        "%d/%d (%.1f%%); melody cells on a lead note %d/%d (%.1f%%); mean lane correlation %.2f\n",
        tempoRight, figures.size(), onBeat, platforms, 100.0 * onBeatShare, found, lead, 100.0 * foundShare,
        cellsOnNotes, cells, 100.0 * cellsOnNotes / std::max(1, cells), correlation);
    // The goals: 95 % of platforms on a beat, 80 % of lead notes found, and
    // every song's tempo within 1 bpm (no halving or doubling).
    EXPECT_GE(onBeatShare, 0.95);
    EXPECT_GE(foundShare, 0.80);
    EXPECT_EQ(tempoRight, static_cast<int>(figures.size()));
}

}  // namespace
}  // namespace kelno::analysis::test

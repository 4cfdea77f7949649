// The bundled songs are real 44.1 kHz OGG files whose truth the composer
// knows: the analyzer must hear their tempo, its change included, and put
// its beats on theirs.
#include "analysis/SongAnalyzer.h"
#include "composer/Composer.h"
#include "composer/DemoSongs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kelno::analysis {
namespace {

// Composes each demo plan again and uses the result as the truth for its stored file. Every
// section's tempo has to be found within 1 BPM, and 95% of the reported beats have to lie on a
// composed one.
TEST(BundledSongs, TempoAndBeatsMatchTheComposition) {
    for (const composer::SongPlan& plan : composer::DemoSongs()) {
        const composer::Composition song = composer::Composer::Compose(plan);
        const SongAudioLoadResult audio = SongAudioLoader::Load(std::filesystem::path(KELNO_TEST_DATA_DIR) / ".." /
                                                                "assets" / "levels" / (plan.Name + ".ogg"));
        ASSERT_TRUE(audio.Ok()) << audio.Error();
        const SongAnalysis analysis = SongAnalyzer::Analyze(*audio, plan.Name);
        ASSERT_FALSE(analysis.Tempo.Sections.empty()) << plan.Name;
        for (const composer::Section& section : song.Sections) {
            // Comparing at the middle of a section leaves room for a tempo change that is detected
            // slightly early or late.
            const double middle = section.StartTime + 0.5 * section.Duration();
            // Ends on the last detected section that starts at or before the middle; the first one
            // serves if none does.
            const TempoSection* playing = &analysis.Tempo.Sections.front();
            for (const TempoSection& s : analysis.Tempo.Sections)
                if (s.Start <= middle) playing = &s;
            EXPECT_NEAR(playing->Bpm(), section.Bpm, 1.0)
                << plan.Name << " " << section.Name << " at " << middle << " s";
        }
        // Ascending, as the binary search below requires, and without beats for the tail after the
        // last section.
        std::vector<double> truth;
        for (const composer::Section& section : song.Sections)
            for (int beat = 0; beat < section.Bars * 4; ++beat) truth.push_back(section.TimeAt(beat));
        int onBeat = 0;
        const std::vector<double> beats = analysis.Tempo.Beats();
        for (double beat : beats) {
            // Finds the first true beat not more than 30 ms early; the next line checks that it is
            // not more than 30 ms late either.
            auto it = std::lower_bound(truth.begin(), truth.end(), beat - 0.03);
            if (it != truth.end() && *it <= beat + 0.03) ++onBeat;
        }
        // Measured against the beats reported, so a composed beat that was not reported does not
        // count here. The limit is rounded down: 210 beats need 199 on the grid.
        EXPECT_GE(onBeat, static_cast<int>(0.95 * static_cast<double>(beats.size()))) << plan.Name;
    }
}

}  // namespace
}  // namespace kelno::analysis

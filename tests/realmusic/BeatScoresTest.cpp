// The real-music bench's scoring, on grids whose right answer is plain: a
// wrong score would send the analyzer's tuning the wrong way.
#include "BeatScores.h"

#include <gtest/gtest.h>

namespace kelno::bench::test {
namespace {

std::vector<double> Grid(double first, double period, int beats) {
    std::vector<double> grid;
    for (int i = 0; i < beats; ++i) grid.push_back(first + period * i);
    return grid;
}

TEST(BeatScores, FMeasureOfGridsAgainstAReference) {
    const std::vector<double> reference = Grid(1.0, 0.5, 40);
    struct Case {
        const char* Name;
        std::vector<double> Found;
        double F;
    };
    const Case cases[] = {
        {"the same grid", reference, 1.0},
        {"60 ms late", Grid(1.06, 0.5, 40), 1.0},
        {"80 ms late", Grid(1.08, 0.5, 40), 0.0},
        {"off-beat", Grid(1.25, 0.5, 40), 0.0},
        // Precision 1/2, recall 1: F = 2/3.
        {"twice the tempo", Grid(1.0, 0.25, 80), 2.0 / 3.0},
        // Precision 1, recall 1/2.
        {"half the tempo", Grid(1.0, 1.0, 20), 2.0 / 3.0},
        // Only the first ten beats found: precision 1, recall 1/4.
        {"the first ten beats", Grid(1.0, 0.5, 10), 2.0 * 10 / 50},
        {"nothing found", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(BeatScores::FMeasure(c.Found, reference), c.F, 1e-9);
    }
    EXPECT_EQ(BeatScores::FMeasure(reference, {}), 0.0);
}

TEST(BeatScores, EachBeatPairsOnce) {
    // Two found beats around one reference beat: one pair, the other found beat unmatched.
    EXPECT_EQ(BeatScores::MatchedPairs({0.97, 1.03, 2.0}, {1.0, 2.0}), 2);
    EXPECT_EQ(BeatScores::MatchedPairs({0.97, 1.03}, {1.0}), 1);
    EXPECT_EQ(BeatScores::MatchedPairs({1.0}, {0.97, 1.03}), 1);
}

TEST(BeatScores, PlatformsNearTheGridAtEitherPhase) {
    const std::vector<double> beats = {1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(BeatScores::WithHalfBeats(beats), (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0}));
    EXPECT_TRUE(BeatScores::WithHalfBeats({}).empty());
    // On a beat, just inside and outside the tolerance either side, before the first and after the last.
    const std::vector<double> platforms = {2.0, 2.069, 1.931, 2.071, 1.929, 0.95, 4.05, 0.9, 4.1};
    EXPECT_EQ(BeatScores::CountNear(platforms, beats), 5);
    // Half-beats count only where the grid has them.
    EXPECT_EQ(BeatScores::CountNear({1.5, 2.55, 3.6}, beats), 0);
    EXPECT_EQ(BeatScores::CountNear({1.5, 2.55, 3.6}, BeatScores::WithHalfBeats(beats)), 2);
    EXPECT_EQ(BeatScores::CountNear({1.0}, {}), 0);
    EXPECT_EQ(BeatScores::Between({1.0, 5.0, 7.5, 9.0}, 5.0, 7.5), (std::vector<double>{5.0, 7.5}));
}

analysis::TempoMap Map(std::vector<analysis::TempoSection> sections, double end) {
    analysis::TempoMap map;
    map.Sections = std::move(sections);
    map.End = end;
    return map;
}

analysis::TempoSection At(double start, double bpm) { return {start, 60.0 / bpm}; }

TEST(BeatScores, TempoRightShareSamplesTheSongFromFiveSeconds) {
    struct Case {
        const char* Name;
        analysis::TempoMap Map;
        double Share;
    };
    // From 5 s to 105 s every tenth of a second: 1001 samples.
    const Case cases[] = {
        {"right throughout", Map({At(0.3, 120.0)}, 105.0), 1.0},
        {"1.9 % fast", Map({At(0.3, 122.28)}, 105.0), 1.0},
        {"2.1 % slow", Map({At(0.3, 117.48)}, 105.0), 0.0},
        {"half tempo", Map({At(0.3, 60.0)}, 105.0), 0.0},
        // 5.0 to 54.9 s right: 500 samples.
        {"half tempo from 55 s", Map({At(0.3, 120.0), At(55.0, 60.0)}, 105.0), 500.0 / 1001.0},
        // A first beat after 5 s: the first section's tempo already plays before it.
        {"first beat at 8 s", Map({At(8.0, 120.0)}, 105.0), 1.0},
        // A wrong section before 5 s does not count.
        {"wrong only before 5 s", Map({At(0.0, 90.0), At(4.0, 120.0)}, 105.0), 1.0},
        {"no beat found", Map({}, 105.0), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(BeatScores::TempoRightShare(c.Map, 120.0), c.Share, 1e-9);
    }
}

TEST(BeatScores, MainTempoIsTheOnePlayedLongestWithCloseTempiTogether) {
    // 100 bpm for 10 s and 101 bpm for 25 s outlast 150 bpm's 30 s.
    EXPECT_DOUBLE_EQ(BeatScores::MainBpm(Map({At(0.0, 100.0), At(10.0, 150.0), At(40.0, 101.0)}, 65.0)), 100.0);
    // Without the close tempo, the longest section.
    EXPECT_DOUBLE_EQ(BeatScores::MainBpm(Map({At(0.0, 100.0), At(10.0, 150.0), At(40.0, 110.0)}, 65.0)), 150.0);
    // The last section lasts to the song's end.
    EXPECT_DOUBLE_EQ(BeatScores::MainBpm(Map({At(0.0, 100.0), At(10.0, 150.0)}, 65.0)), 150.0);
    EXPECT_EQ(BeatScores::MainBpm(Map({}, 65.0)), 0.0);
}

}  // namespace
}  // namespace kelno::bench::test

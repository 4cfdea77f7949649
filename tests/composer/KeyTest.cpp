#include "composer/Key.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelno::composer {
namespace {

const Key c_aMinor{57, Key::MinorScale()};

TEST(Key, ScaleAndChordTonesInARange) {
    EXPECT_EQ(c_aMinor.ScaleTones(57, 69), (std::vector<int>{57, 59, 60, 62, 64, 65, 67, 69}));
    const struct {
        Chord chord;
        int low, high;
        std::vector<int> tones;
    } cases[] = {
        {Chord::Minor(0), 57, 69, {57, 60, 64, 69}},          // A minor: A C E
        {Chord::Major(8), 60, 72, {60, 65, 69, 72}},          // F major: F A C
        {Chord::Dominant7(7), 62, 74, {62, 64, 68, 71, 74}},  // E7: E G# B D, G# outside the scale
        {Chord::Major7(3), 70, 70, {}},                       // C major 7 has no A#
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c_aMinor.ChordTones(c.chord, c.low, c.high), c.tones) << c.chord.Root;
        for (int tone : c.tones) EXPECT_TRUE(c_aMinor.InChord(c.chord, tone)) << tone;
    }
    EXPECT_TRUE(c_aMinor.InScale(45));   // any octave
    EXPECT_FALSE(c_aMinor.InScale(68));  // G#
    EXPECT_FALSE(c_aMinor.InChord(Chord::Minor(0), 62));
}

TEST(Key, ChordRootsAndNearestTones) {
    EXPECT_EQ(c_aMinor.ChordRootNear(Chord::Minor(0), 40), 45);   // A2 is nearer to E2 than A1
    EXPECT_EQ(c_aMinor.ChordRootNear(Chord::Major(8), 40), 41);   // F2
    EXPECT_EQ(c_aMinor.ChordRootNear(Chord::Major(10), 40), 43);  // G2
    const std::vector<int> tones{60, 64, 67};
    EXPECT_EQ(NearestTone(tones, 65), 64);
    EXPECT_EQ(NearestTone(tones, 62), 60);  // a tie goes down
    EXPECT_EQ(NearestTone(tones, 90), 67);
    EXPECT_EQ(NearestTone({}, 61), 61);
}

}  // namespace
}  // namespace kelno::composer

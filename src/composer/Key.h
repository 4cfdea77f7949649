#pragma once
// A key: its tonic and scale, and the pitches of its scale and chords within a range.
#include "composer/Chord.h"

#include <vector>

namespace kelno::composer {

struct Key {
    int Root = 60;           // MIDI note of the tonic, in the octave the chords start from
    std::vector<int> Scale;  // pitch classes above the root, ascending

    static std::vector<int> MajorScale() { return {0, 2, 4, 5, 7, 9, 11}; }
    static std::vector<int> MinorScale() { return {0, 2, 3, 5, 7, 8, 10}; }

    bool InScale(int pitch) const;
    bool InChord(const Chord& chord, int pitch) const;
    // Every pitch of the scale, or of the chord, from low to high inclusive, ascending.
    std::vector<int> ScaleTones(int low, int high) const;
    std::vector<int> ChordTones(const Chord& chord, int low, int high) const;
    // The chord's root in the octave nearest to near.
    int ChordRootNear(const Chord& chord, int near) const;
};

// The tone of tones nearest to pitch (the lower one on a tie); pitch itself when tones is empty.
int NearestTone(const std::vector<int>& tones, int pitch);

}  // namespace kelno::composer

#pragma once
// Keys, scales and chords, in semitones. A chord's root is counted from the
// key's root so one progression reads the same in any key.
#include <vector>

namespace kelno::composer {

struct Chord {
    int Root = 0;                // semitones above the key's root
    std::vector<int> Intervals;  // semitones above the chord's root, ascending, starting with 0

    static Chord Major(int root) { return {root, {0, 4, 7}}; }
    static Chord Minor(int root) { return {root, {0, 3, 7}}; }
    static Chord Major7(int root) { return {root, {0, 4, 7, 11}}; }
    static Chord Minor7(int root) { return {root, {0, 3, 7, 10}}; }
    static Chord Dominant7(int root) { return {root, {0, 4, 7, 10}}; }
    static Chord Sus4(int root) { return {root, {0, 5, 7}}; }
    static Chord Add9(int root) { return {root, {0, 4, 7, 14}}; }
    static Chord Minor9(int root) { return {root, {0, 3, 7, 10, 14}}; }
};

struct Key {
    int Root = 60;               // MIDI note of the tonic, in the octave the chords start from
    std::vector<int> Scale;      // pitch classes above the root, ascending

    static std::vector<int> MajorScale() { return {0, 2, 4, 5, 7, 9, 11}; }
    static std::vector<int> MinorScale() { return {0, 2, 3, 5, 7, 8, 10}; }
    static std::vector<int> DorianScale() { return {0, 2, 3, 5, 7, 9, 10}; }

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

/*
 * Decides which MIDI pitches belong to a key or to one of its chords by reducing distances from
 * the root to 0..11, so the octave does not matter. The tone lists test every pitch of a range
 * this way, and NearestTone picks from such a list.
 */
#include "composer/Key.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelno::composer {
namespace {

// The remainder of a negative number is negative in C++: -1 % 12 is -1, and the second step turns
// it into 11.
int PitchClass(int semitones) { return ((semitones % 12) + 12) % 12; }

}  // namespace

bool Key::InScale(int pitch) const {
    const int pc = PitchClass(pitch - Root);
    return std::find(Scale.begin(), Scale.end(), pc) != Scale.end();
}

bool Key::InChord(const Chord& chord, int pitch) const {
    const int pc = PitchClass(pitch - Root - chord.Root);
    for (int interval : chord.Intervals)
        if (PitchClass(interval) == pc) return true;
    return false;
}

std::vector<int> Key::ScaleTones(int low, int high) const {
    std::vector<int> tones;
    for (int pitch = low; pitch <= high; ++pitch)
        if (InScale(pitch)) tones.push_back(pitch);
    return tones;
}

std::vector<int> Key::ChordTones(const Chord& chord, int low, int high) const {
    std::vector<int> tones;
    for (int pitch = low; pitch <= high; ++pitch)
        if (InChord(chord, pitch)) tones.push_back(pitch);
    return tones;
}

int Key::ChordRootNear(const Chord& chord, int near) const {
    const int root = Root + chord.Root;
    // For root 60 and near 50, -10 / 12 rounds to -1, giving 48.
    const int octaves = static_cast<int>(std::lround((near - root) / 12.0));
    return root + 12 * octaves;
}

int NearestTone(const std::vector<int>& tones, int pitch) {
    int best = pitch;
    int bestDistance = -1;
    for (int tone : tones) {
        const int distance = std::abs(tone - pitch);
        // The strict comparison keeps the earlier of two equally near tones, which is the lower
        // one only in an ascending list.
        if (bestDistance < 0 || distance < bestDistance) {
            best = tone;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace kelno::composer

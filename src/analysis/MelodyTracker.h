#pragma once
// The lead line: aubio's pitch tracker (YIN in the frequency domain) over the
// song, steady stretches of pitch cut into notes where the pitch moves by more
// than half a semitone or a new onset strikes the same pitch again. Each note is one cell of a
// SingleEvents stream: its start, its pitch in semitones (MIDI numbers), its
// length in seconds.
#include "analysis/OnsetEnvelope.h"
#include "streams/KelnoDataCell.h"

#include <vector>

namespace kelno::analysis {

struct MelodyNotes {
    std::vector<KelnoDataCell> Cells;
    // The range the lanes spread over: the 5th and 95th percentile of the
    // notes' pitches, so a stray octave error does not squeeze the tune into
    // the middle lanes.
    float Low = 0.0f;
    float High = 0.0f;
};

class MelodyTracker {
public:
    static constexpr double c_hopSeconds = 512.0 / 44100.0;
    static constexpr double c_shortestNote = 0.06;      // seconds
    static constexpr float c_steadySemitones = 0.5f;    // neighbouring frames of one note agree this closely

    static MelodyNotes Track(const std::vector<float>& mono, int sampleRate, const OnsetEnvelope& onsets);
};

}  // namespace kelno::analysis

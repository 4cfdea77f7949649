#pragma once
// The lead line: aubio's pitch tracker (YIN in the frequency domain) over the
// song; a note starts at each onset that a steady lead pitch follows, and
// wherever a steady pitch begins or moves by more than half a semitone. Each note is one cell of a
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
    static constexpr double c_shortestNote = 0.06;    // seconds
    static constexpr float c_steadySemitones = 0.5f;  // neighbouring frames of one note agree this closely
    // A lead line's register: MIDI G3 to C8, heard above c_lowestHertz. The
    // chords and pads crowd the octaves just above middle C, and a tracker that
    // hears them there takes a chord tone for the tune; above them the lead's
    // harmonics still carry its period, whatever its lowest note.
    static constexpr float c_lowestPitch = 55.0f;
    static constexpr float c_highestPitch = 108.0f;
    static constexpr float c_lowestHertz = 450.0f;
    // A note's pitch is heard from c_settle after its start for c_listen.
    static constexpr double c_settle = 0.01;
    static constexpr double c_listen = 0.08;

    static MelodyNotes Track(const std::vector<float>& mono, int sampleRate, const OnsetEnvelope& onsets);
};

}  // namespace kelno::analysis

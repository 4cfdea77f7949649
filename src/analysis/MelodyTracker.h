#pragma once
// The lead line: aubio's pitch tracker (YIN in the frequency domain) over the
// song; a note starts at each onset that a steady lead pitch follows, and
// wherever a steady pitch begins or moves by more than half a semitone. Each note is one cell of a
// SingleEvents stream: its start, its pitch in semitones (MIDI numbers), its
// length in seconds. The pitch is heard hop by hop as the song is read
// (Add), and the notes are made at the end from those frames and the onsets.
#include "analysis/Aubio.h"
#include "analysis/OnsetEnvelope.h"
#include "dsp/StateVariableFilter.h"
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

    // expectedHops, when known, sizes the frames once.
    explicit MelodyTracker(int songRate, std::size_t expectedHops = 0);
    // The hop in frames at the analysis rate, which the hops given must have.
    unsigned Hop() const { return m_hop; }
    // One hop at the analysis rate (HopDecimator's), and its Start().
    void Add(const fvec_t* hop, std::size_t start);
    MelodyNotes Notes(const OnsetEnvelope& onsets);

private:
    struct Frame {
        double Time;
        float Pitch;  // MIDI, 0 when unpitched
    };

    int m_rate;
    unsigned m_hop;
    aubio::Pitch m_pitch;
    aubio::Fvec m_buffer;
    aubio::Fvec m_out;
    dsp::StateVariableFilter m_highPass;
    std::vector<Frame> m_frames;
};

}  // namespace kelno::analysis

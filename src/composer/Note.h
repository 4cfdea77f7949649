#pragma once
// One played note of a composition, in seconds from the song's start.
#include <cmath>

namespace kelno::composer {

enum class eVoice { Kick, Snare, Clap, ClosedHat, OpenHat, Crash, Riser, Bass, Chords, Lead };

struct Note {
    eVoice Voice = eVoice::Lead;
    double Time = 0.0;    // seconds
    double Length = 0.0;  // seconds the note is held; drums ring on by themselves
    int Pitch = 0;        // MIDI note number (69 = A 440 Hz); unused by drums
    float Velocity = 1.0f;
};

inline double PitchToFrequency(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

}  // namespace kelno::composer

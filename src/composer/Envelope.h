#pragma once
// Attack, decay, sustain and release, with exponential decay and release so
// notes fade the way struck and plucked sounds do.
#include <cmath>

namespace kelno::composer {

struct Envelope {
    double Attack = 0.005;  // seconds to full level
    double Decay = 0.2;     // time constant of the fall towards Sustain
    double Sustain = 0.7;   // level while held, 0..1
    double Release = 0.1;   // time constant of the fade after the note ends

    // The level t seconds after the note starts, for a note held for `held` seconds.
    double Level(double t, double held) const {
        if (t < 0.0) return 0.0;
        if (t < held) return HeldLevel(t);
        return HeldLevel(held) * std::exp(-(t - held) / Release);
    }
    // When the sound has faded below about -50 dB.
    double End(double held) const { return held + 6.0 * Release; }

private:
    double HeldLevel(double t) const {
        if (t < Attack) return t / Attack;
        return Sustain + (1.0 - Sustain) * std::exp(-(t - Attack) / Decay);
    }
};

}  // namespace kelno::composer

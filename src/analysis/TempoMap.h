#pragma once
// The song's beat grid: sections of evenly spaced beats, each from its first
// beat on at its own period until the next section's first beat; the last
// runs on to the end of the song. Periods are fractional (fitted to where the
// onsets fall over the whole section), and the level is the one a listener
// taps: the song's beat, not its half or double, nor a ratio of it such as 3:2
// or 5:4 that an accent pattern suggests. A new section starts only where the
// tempo really changes (by more than c_changeRatio) for long, not on every
// wobble, break or riff.
#include "analysis/OnsetEnvelope.h"

#include <vector>

namespace kelno::analysis {

struct TempoSection {
    double Start = 0.0;   // seconds: the section's first beat
    double Period = 0.5;  // seconds between beats
    double Bpm() const { return 60.0 / Period; }
};

struct TempoMap {
    static constexpr double c_minimumBpm = 60.0;
    static constexpr double c_maximumBpm = 200.0;
    static constexpr double c_changeRatio = 0.03;

    std::vector<TempoSection> Sections;  // in time order; empty when no beat was found
    double End = 0.0;                    // seconds of audio

    double FirstBeat() const { return Sections.empty() ? 0.0 : Sections.front().Start; }
    // Every beat of the grid from the first beat to the end.
    std::vector<double> Beats() const;

    static TempoMap Fit(const OnsetEnvelope& envelope, double seconds);
};

}  // namespace kelno::analysis

#pragma once
// Renders a composition to mono audio: every note through its instrument into
// a bus per group of parts, then an echo on the lead, a shared room, the
// house-style ducking of the chords under the kick, and a soft limiter that
// keeps every sample below full scale.
#include "composer/Composition.h"

#include <vector>

namespace kelno::composer {

class SongRenderer {
public:
    static constexpr int c_defaultSampleRate = 44100;
    // No sample leaves the limiter louder than this.
    static constexpr float c_ceiling = 0.9f;

    explicit SongRenderer(int sampleRate = c_defaultSampleRate) : m_sampleRate(sampleRate) {}

    int SampleRate() const { return m_sampleRate; }
    // The song's first `seconds` (all of it when seconds is negative or past its
    // end). Rendering is causal, so a shorter render is the start of a longer one.
    std::vector<float> Render(const Composition& song, double seconds = -1.0) const;

private:
    int m_sampleRate;
};

// The limiter's curve: straight up to its knee, then bending smoothly towards the ceiling.
float SoftLimit(float sample);

}  // namespace kelno::composer

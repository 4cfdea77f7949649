#pragma once
// Owning handles for the aubio objects the analyzers use, and the hop and
// window sizes scaled with the sample rate: aubio's trackers count in frames,
// so at 22.05 kHz the 44.1 kHz sizes would halve the time each frame covers
// and the tempo tracker would report half the tempo.
#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelno::analysis::aubio {

struct FvecDeleter {
    void operator()(fvec_t* v) const { del_fvec(v); }
};
struct TempoDeleter {
    void operator()(aubio_tempo_t* o) const { del_aubio_tempo(o); }
};
struct PitchDeleter {
    void operator()(aubio_pitch_t* o) const { del_aubio_pitch(o); }
};
struct OnsetDeleter {
    void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
};
using Fvec = std::unique_ptr<fvec_t, FvecDeleter>;
using Tempo = std::unique_ptr<aubio_tempo_t, TempoDeleter>;
using Pitch = std::unique_ptr<aubio_pitch_t, PitchDeleter>;
using Onset = std::unique_ptr<aubio_onset_t, OnsetDeleter>;

// A hop of `seconds` in frames at `sampleRate` (at least 16).
inline unsigned HopFrames(double seconds, int sampleRate) {
    return static_cast<unsigned>(std::max(16L, std::lround(seconds * sampleRate)));
}

// Feeds a song to an aubio object hop by hop. A deterministic floor of noise
// far below hearing (-100 dBFS) is added to every hop: long runs of exact
// digital silence drive aubio's spectral normalisations to zero over zero.
class HopReader {
public:
    HopReader(const std::vector<float>& mono, unsigned hop) : m_mono(mono), m_hop(hop), m_buffer(new_fvec(hop)) {}

    // The next hop (zeros past the end); false once the song is used up.
    bool Next() {
        if (m_position >= m_mono.size()) return false;
        for (unsigned i = 0; i < m_hop; ++i) {
            const std::size_t at = m_position + i;
            m_noise = m_noise * 1664525u + 1013904223u;
            const float dither = (static_cast<float>(m_noise >> 8) / 16777216.0f - 0.5f) * 2e-5f;
            m_buffer->data[i] = (at < m_mono.size() ? m_mono[at] : 0.0f) + dither;
        }
        m_position += m_hop;
        return true;
    }
    fvec_t* Buffer() const { return m_buffer.get(); }
    // The song time, in frames, at the start of the hop last read.
    std::size_t Start() const { return m_position - m_hop; }

private:
    const std::vector<float>& m_mono;
    unsigned m_hop;
    Fvec m_buffer;
    std::size_t m_position = 0;
    std::uint32_t m_noise = 12345u;
};

}  // namespace kelno::analysis::aubio

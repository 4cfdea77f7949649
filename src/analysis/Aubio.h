#pragma once
// Owning handles for the aubio objects the analyzers use, and the hop and
// window sizes scaled with the sample rate: aubio's trackers count in frames,
// so at 22.05 kHz the 44.1 kHz sizes would halve the time each frame covers
// and the tempo tracker would report half the tempo.
#include "analysis/MonoWindow.h"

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

// Onsets, beats and pitch need nothing above 11 kHz, so songs sampled faster
// than 32 kHz are read at half or a quarter of their rate: the analysis then
// costs about the same at any rate.
inline int Decimation(int sampleRate) { return sampleRate > 64000 ? 4 : (sampleRate > 32000 ? 2 : 1); }
inline int AnalysisRate(int sampleRate) { return sampleRate / Decimation(sampleRate); }

// Cuts a song into hops at AnalysisRate for the aubio objects, as it comes:
// each hop is made once the song window holds every sample its low-pass
// reaches, so a song read in blocks gives the very hops a song held whole
// would, whatever the blocks. A deterministic floor of noise far below
// hearing (-100 dBFS) is added to every hop: long runs of exact digital
// silence drive aubio's spectral normalisations to zero over zero.
class HopDecimator {
public:
    // hop in frames at AnalysisRate(sampleRate).
    HopDecimator(int sampleRate, unsigned hop)
        : m_step(static_cast<std::size_t>(Decimation(sampleRate))), m_hop(hop), m_buffer(new_fvec(hop)) {
        if (m_step > 1) {
            // A short windowed-sinc low-pass just under the new Nyquist frequency.
            const int half = 7 * static_cast<int>(m_step) / 2;
            const double cutoff = 0.45 / static_cast<double>(m_step);
            double sum = 0.0;
            for (int k = -half; k <= half; ++k) {
                const double x = 2.0 * cutoff * k;
                const double sinc = k == 0 ? 1.0 : std::sin(3.141592653589793 * x) / (3.141592653589793 * x);
                const double window = 0.5 + 0.5 * std::cos(3.141592653589793 * k / (half + 1));
                m_taps.push_back(static_cast<float>(sinc * window));
                sum += sinc * window;
            }
            for (float& tap : m_taps) tap = static_cast<float>(tap / sum);
        }
    }

    // The next hop from the window (zeros past the song's end, once `ended`
    // says the window's end is the song's); false when the window does not
    // reach far enough yet, or the song is used up.
    bool Next(const MonoWindow& song, bool ended) {
        const std::size_t end = song.End();
        if (ended ? m_position >= end : end < Reach()) return false;
        float* out = m_buffer->data;
        if (m_step == 1) {
            for (unsigned i = 0; i < m_hop; ++i) out[i] = m_position + i < end ? *song.From(m_position + i) : 0.0f;
        } else {
            Decimate(song, out);
        }
        for (unsigned i = 0; i < m_hop; ++i) {
            m_noise = m_noise * 1664525u + 1013904223u;
            const float dither = (static_cast<float>(m_noise >> 8) / 16777216.0f - 0.5f) * 2e-5f;
            out[i] += dither;
        }
        m_position += m_hop * m_step;
        return true;
    }
    fvec_t* Buffer() const { return m_buffer.get(); }
    // The song time, in frames at AnalysisRate, at the start of the hop last read.
    std::size_t Start() const { return (m_position - m_hop * m_step) / m_step; }
    // The first song sample the next hop reads.
    std::size_t Needed() const { return m_position - std::min(m_position, m_taps.size() / 2); }

private:
    // One past the last song sample the next hop reads.
    std::size_t Reach() const { return m_position + (m_hop - 1) * m_step + m_taps.size() / 2 + 1; }

    // The low-passed samples of the hop, each summed tap by tap in the same
    // order as one at a time would be, but with the hop's samples side by side
    // in the inner loop so that their sums proceed together.
    void Decimate(const MonoWindow& song, float* out) const {
        const auto half = static_cast<long long>(m_taps.size() / 2);
        const auto begin = static_cast<long long>(song.Begin());
        const auto size = static_cast<long long>(song.End());
        const auto step = static_cast<long long>(m_step);
        const long long first = static_cast<long long>(m_position) - half;
        const long long last = first + (static_cast<long long>(m_hop) - 1) * step + 2 * half;
        std::fill(out, out + m_hop, 0.0f);
        for (std::size_t k = 0; k < m_taps.size(); ++k) {
            const float tap = m_taps[k];
            const long long from = first + static_cast<long long>(k);
            if (first >= 0 && last < size) {
                const float* x = song.From(static_cast<std::size_t>(from));
                for (unsigned i = 0; i < m_hop; ++i) out[i] += tap * x[static_cast<long long>(i) * step];
            } else {
                // Samples before the start and past the end are left out, as zeros would add nothing.
                for (unsigned i = 0; i < m_hop; ++i) {
                    const long long source = from + static_cast<long long>(i) * step;
                    if (source >= 0 && source >= begin && source < size)
                        out[i] += tap * *song.From(static_cast<std::size_t>(source));
                }
            }
        }
    }

    std::size_t m_step;
    unsigned m_hop;
    Fvec m_buffer;
    std::vector<float> m_taps;
    std::size_t m_position = 0;
    std::uint32_t m_noise = 12345u;
};

// Every hop of a song held whole, in order: onHop(buffer, start) with the
// hop's samples and HopDecimator::Start(). The song goes through the window a
// block at a time, as a song read from its file does.
template <typename OnHop>
void ForEachHop(const std::vector<float>& mono, int sampleRate, unsigned hop, OnHop&& onHop) {
    constexpr std::size_t c_block = 4096;
    MonoWindow song;
    HopDecimator decimator(sampleRate, hop);
    for (std::size_t at = 0;; at += c_block) {
        const bool ended = at >= mono.size();
        if (!ended) song.Append(mono.data() + at, std::min(c_block, mono.size() - at));
        while (decimator.Next(song, ended)) onHop(decimator.Buffer(), decimator.Start());
        song.Forget(decimator.Needed());
        if (ended) return;
    }
}

}  // namespace kelno::analysis::aubio

#pragma once
// Band amplitudes of a stretch of audio: a Blackman-windowed FFT whose bins
// are summed into bands spaced evenly in pitch (log frequency), as an
// equalizer shows them.
#include <cstddef>
#include <memory>
#include <vector>

template <typename Scalar>
class kissfft;

namespace kelno::dsp {

class SpectrumAnalyzer {
public:
    static constexpr int c_fftSize = 4096;

    SpectrumAnalyzer(int sampleRate, int bands = 24, float lowHertz = 50.0f, float highHertz = 16000.0f);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    int Bands() const { return static_cast<int>(m_edges.size()) - 1; }
    float BandLowHertz(int band) const { return m_edges[static_cast<std::size_t>(band)]; }
    float BandHighHertz(int band) const { return m_edges[static_cast<std::size_t>(band) + 1]; }
    // The amplitude in each band of the window centred on sample `center`
    // (silence outside the audio). A full-scale sine reads about 1 in its band.
    std::vector<float> Analyze(const std::vector<float>& audio, std::size_t center) const;
    // The same of audio held in part: `samples` are the audio's samples from
    // index `begin` to `end`, and the window must not reach outside them but
    // where the audio itself ends (at `end`) or begins (at 0).
    std::vector<float> Analyze(const float* samples, std::size_t begin, std::size_t end, std::size_t center) const;

private:
    int m_sampleRate;
    std::unique_ptr<kissfft<float>> m_fft;
    std::vector<float> m_window;
    float m_windowSum = 0.0f;
    float m_spread = 1.0f;       // the summed power of a windowed sine's bins over its peak bin's power
    std::vector<float> m_edges;  // band edges in hertz, ascending
};

}  // namespace kelno::dsp

#include "BenchSong.h"

#include "platform/audio/OggVorbisWriter.h"

#include <cmath>
#include <vector>

namespace kelno::bench {

platform::Result<void> WriteBenchSong(const std::filesystem::path& path, int minutes) {
    const std::size_t frames = static_cast<std::size_t>(minutes) * 60 * c_songRate;
    std::vector<float> mono(frames);
    const double beat = 60.0 / 128.0;
    unsigned noise = 12345;
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / c_songRate;
        const double inBeat = std::fmod(t, beat);
        const int chord = static_cast<int>(t / beat) % 7;
        const double root = 110.0 * std::pow(2.0, chord / 12.0);
        double s = 0.2 * std::sin(2 * M_PI * root * t) + 0.15 * std::sin(2 * M_PI * root * 1.5 * t) +
                   0.1 * std::sin(2 * M_PI * root * 2.0 * t);
        s += 0.3 * std::exp(-inBeat * 40.0) * std::sin(2 * M_PI * 60.0 * inBeat);
        noise = noise * 1664525u + 1013904223u;
        s += 0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
        mono[f] = static_cast<float>(s);
    }
    return platform::OggVorbisWriter::Write(path, mono, c_songRate, 0.4, 1);
}

}  // namespace kelno::bench

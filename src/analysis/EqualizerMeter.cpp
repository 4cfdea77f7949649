#include "analysis/EqualizerMeter.h"

#include "dsp/StreamBuilder.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {
using dsp::StreamBuilder;

EqualizerMeter::EqualizerMeter(int sampleRate)
    : m_rate(sampleRate), m_spectrum(StreamBuilder::EqualizerSpectrum(sampleRate)) {}

double EqualizerMeter::Time() const {
    return static_cast<double>(static_cast<long long>(m_cells.size())) * StreamBuilder::c_equalizerStep;
}

std::size_t EqualizerMeter::Centre() const { return static_cast<std::size_t>(std::llround(Time() * m_rate)); }

std::size_t EqualizerMeter::Needed() const {
    return Centre() - std::min(Centre(), static_cast<std::size_t>(StreamBuilder::c_equalizerWindow / 2));
}

void EqualizerMeter::Add(const MonoWindow& song, bool ended) {
    const double length = static_cast<double>(song.End()) / m_rate;
    for (;;) {
        const double t = Time();
        const std::size_t centre = Centre();
        // Till the song's end is known, a cell waits for the whole of its window.
        if (ended ? t > length + 1e-9 : centre + StreamBuilder::c_equalizerWindow / 2 > song.End()) return;
        m_cells.push_back(
            StreamBuilder::EqualizerCell(t, m_spectrum, song.From(song.Begin()), song.Begin(), song.End(), centre));
    }
}

}  // namespace kelno::analysis

#pragma once
// The equalizer stream's cells (StreamBuilder::Equalizer's, to the bit)
// measured as a song is read, through a MonoWindow: each cell once the
// window holds the whole of its spectrum's window.
#include "analysis/MonoWindow.h"
#include "platform/audio/AudioSpectrum.h"
#include "streams/KelnoDataCell.h"

#include <vector>

namespace kelno::analysis {

class EqualizerMeter {
public:
    explicit EqualizerMeter(int sampleRate);
    // Measures the cells the window now holds; `ended` says its end is the song's.
    void Add(const MonoWindow& song, bool ended);
    // The first song sample a cell still to come reads.
    std::size_t Needed() const;
    std::vector<KelnoDataCell> Take() { return std::move(m_cells); }

private:
    double Time() const;
    std::size_t Centre() const;

    int m_rate;
    platform::AudioSpectrum m_spectrum;
    std::vector<KelnoDataCell> m_cells;
};

}  // namespace kelno::analysis

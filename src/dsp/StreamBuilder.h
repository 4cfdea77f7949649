#pragma once
// The streams measured on a song's audio, and the stream of given cells:
//
// - energy: Continuous, the audio's RMS over a quarter second around each cell;
// - equalizer: Continuous, one cell every tenth of a second whose value is the
//   spectrum's centre of weight as a band position (k + 0.5 for band k, lowest
//   band first, the way the live spectrum numbers its bands) and whose secondary
//   value is the summed amplitude of all bands, capped at 1. A window of a
//   continuous stream yields one cell, so the picture is reduced to where the
//   sound sits between dark and bright and how loud it is there. The spectrum
//   is the live one's (platform::AudioSpectrum) over 4096 samples centred on
//   the cell, summed into 24 pitch bands from 50 Hz to 16 kHz.
//
// Both last as long as the audio they were measured on. The composer takes
// a level's melody and segments from its notes (composer/SongLevel.h); the
// analyzer finds them in the audio.
#include "platform/audio/AudioSpectrum.h"
#include "streams/KelnoData_Scriptable.h"

#include <cstddef>

#include <memory>
#include <string>
#include <vector>

namespace kelno::dsp {

class StreamBuilder {
public:
    static constexpr double c_energyStep = 0.25;    // seconds between energy cells, and the RMS window
    static constexpr double c_equalizerStep = 0.1;  // seconds between equalizer cells
    static constexpr int c_equalizerWindow = 4096;  // samples of the equalizer's spectrum, centred on its cell
    static constexpr int c_equalizerBands = 24;     // pitch bands, evenly spaced from 50 Hz to 16 kHz

    // A stream of the cells (in time order), its minimum and maximum those of the cells' values.
    static std::shared_ptr<KelnoData_Scriptable> MakeStream(std::string name,
                                                            eKelnoAudioDataInterpretation interpretation,
                                                            std::vector<KelnoDataCell> cells, float duration);
    static std::shared_ptr<KelnoData_Scriptable> Energy(const std::vector<float>& audio, int sampleRate,
                                                        std::string name);
    static std::shared_ptr<KelnoData_Scriptable> Equalizer(const std::vector<float>& audio, int sampleRate,
                                                           std::string name);
    // The spectrum the equalizer is measured with, for sound at `sampleRate`.
    static platform::AudioSpectrum EqualizerSpectrum(int sampleRate);
    // The equalizer's cell at `time`, the window centred on sample `centre`;
    // `samples` holds the audio from `begin` to `end`, and the window reaches
    // outside them only where the audio itself begins (0) or ends (`end`).
    static KelnoDataCell EqualizerCell(double time, platform::AudioSpectrum& spectrum, const float* samples,
                                       std::size_t begin, std::size_t end, std::size_t centre);
};

}  // namespace kelno::dsp

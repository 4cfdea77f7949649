#pragma once
// A song the page decoded, read by the analyzer a block at a time: the
// worker holds the song's channels (the browser's decoded samples, outside
// the analyzer's heap) and copies each block into the heap as it is asked
// for, so the heap never holds more of the song than one block.
#include "platform/audio/AudioStreamDecoder.h"

namespace kelno::web {

class PageSongDecoder final : public platform::AudioStreamDecoder {
public:
    PageSongDecoder(int frequency, int channels) : m_frequency(frequency), m_channels(channels) {}

    int Frequency() const override { return m_frequency; }
    int Channels() const override { return m_channels; }
    std::size_t Read(float* interleaved, std::size_t frames) override;
    // The analyzer reads a song through once, from its start.
    bool Seek(std::size_t frame) override { return frame == 0 && m_read == 0; }
    std::string Damage() const override { return {}; }

private:
    int m_frequency;
    int m_channels;
    std::size_t m_read = 0;
};

}  // namespace kelno::web

#pragma once
// What a player last sent to the output's channel 0, volume and pitch
// applied, at the rate it was mixed at: the sound its spectrum is taken
// from. It holds the longest spectrum window (2 × 8192 frames) plus the
// time a device keeps mixed sound queued before it is heard.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class AudioHistory {
public:
    static constexpr std::size_t c_frames = std::size_t{1} << 15;

    // Forgets what was played (nothing played yet reads as silence); the first call allocates.
    void Reset();
    bool Ready() const { return !m_samples.empty(); }

    // Reset() first. `rate` is the mixing rate of the frames pushed from now on.
    void SetRate(int rate) { m_rate = rate; }
    int Rate() const { return m_rate; }
    void Push(float sample) { m_samples[static_cast<std::size_t>(m_pushed++) & c_mask] = sample; }
    std::uint64_t Pushed() const { return m_pushed; }

    // The `count` frames that end `skip` frames before the newest, oldest
    // first; frames never played (or no longer held) read 0.
    void Copy(float* out, std::size_t count, std::size_t skip) const;

private:
    static constexpr std::size_t c_mask = c_frames - 1;
    std::vector<float> m_samples;
    std::uint64_t m_pushed = 0;
    int m_rate = 0;
};

}  // namespace platform

#include "scenes/ClickSounds.h"

#include "platform/math/Mathf.h"

#include <cmath>
#include <vector>

namespace kelno {
namespace {

constexpr int c_rate = 48000;

// A click starting at sample `at`: a sine that dies away within 25 ms.
void AddClick(std::vector<float>& samples, std::size_t at, float frequency, float gain) {
    // 48000 / 40 is 1200 samples, or 25 ms. The second bound cuts a click short at the buffer's
    // end.
    for (int i = 0; i < c_rate / 40 && at + static_cast<std::size_t>(i) < samples.size(); ++i) {
        const float t = static_cast<float>(i) / c_rate;
        // Added, not assigned, so overlapping clicks mix. The decay has reached exp(-4), under 2%,
        // where the loop stops.
        samples[at + static_cast<std::size_t>(i)] +=
            gain * std::sin(2.0f * platform::c_pi * frequency * t) * std::exp(-t * 160.0f);
    }
}

}  // namespace

std::shared_ptr<platform::AudioClip> MetronomeClip() {
    std::vector<float> samples(c_rate, 0.0f);
    for (int click = 0; click < 4; ++click)
        AddClick(samples, static_cast<std::size_t>(click * c_rate / 4), click == 0 ? 3600.0f : 2700.0f, 0.5f);
    return std::make_shared<platform::AudioClip>("Metronome", c_rate, 1, std::move(samples));
}

std::shared_ptr<platform::AudioClip> ClickTrack(int count, float first, float interval) {
    const float length = first + interval * static_cast<float>(count);
    std::vector<float> samples(static_cast<std::size_t>(length * c_rate), 0.0f);
    for (int click = 0; click < count; ++click)
        AddClick(samples,
                 static_cast<std::size_t>(std::lround((first + interval * static_cast<float>(click)) * c_rate)),
                 2700.0f, 0.6f);
    return std::make_shared<platform::AudioClip>("Calibration Clicks", c_rate, 1, std::move(samples));
}

std::shared_ptr<platform::AudioClip> TickClip() {
    std::vector<float> samples(c_rate / 20, 0.0f);
    AddClick(samples, 0, 4200.0f, 0.35f);
    return std::make_shared<platform::AudioClip>("Tick", c_rate, 1, std::move(samples));
}

}  // namespace kelno

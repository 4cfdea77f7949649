#include "composer/Instruments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kelno::composer {
namespace {

constexpr int c_rate = 22050;

// A sound cut off while it can still be heard ends in a click, so every voice
// must have died away to -50 dB of its peak by the end of its sounding length.
TEST(Instruments, EverySoundHasDiedAwayWhenItStops) {
    const eVoice voices[] = {eVoice::Kick,  eVoice::Snare, eVoice::Clap, eVoice::ClosedHat, eVoice::OpenHat,
                             eVoice::Crash, eVoice::Riser, eVoice::Bass, eVoice::Chords,    eVoice::Lead};
    for (eStyle style : {eStyle::Chill, eStyle::House, eStyle::DrumAndBass}) {
        const Instruments instruments(style, c_rate);
        for (eVoice voice : voices) {
            SCOPED_TRACE(::testing::Message()
                         << "style " << static_cast<int>(style) << " voice " << static_cast<int>(voice));
            const Note note{voice, 0.0, 0.5, voice == eVoice::Bass ? 40 : 72, 1.0f};
            const double seconds = instruments.SoundingLength(note);
            const auto end = static_cast<std::size_t>(std::ceil(seconds * c_rate));
            std::vector<float> out(end + c_rate / 10, 0.0f);
            instruments.Play(note, 11u, out);
            float peak = 0.0f;
            for (float s : out) peak = std::max(peak, std::fabs(s));
            ASSERT_GT(peak, 0.01f);
            const std::size_t last = c_rate / 50;
            double sum = 0.0;
            for (std::size_t i = end - last; i < end; ++i) sum += static_cast<double>(out[i]) * out[i];
            EXPECT_LT(std::sqrt(sum / static_cast<double>(last)), 0.0032 * peak);
            for (std::size_t i = end; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "sample " << i;
        }
    }
}

// Notes add into what is there, from their own start, and stop at the buffer's end.
TEST(Instruments, NotesAddFromTheirStartUpToTheBuffersEnd) {
    const Instruments instruments(eStyle::House, c_rate);
    const Note note{eVoice::Lead, 0.5, 0.5, 72, 1.0f};
    std::vector<float> alone(c_rate, 0.0f), onTop(c_rate, 0.25f), shorter(c_rate * 3 / 4, 0.0f);
    instruments.Play(note, 5u, alone);
    instruments.Play(note, 5u, onTop);
    instruments.Play(note, 5u, shorter);
    for (std::size_t i = 0; i < c_rate / 2; ++i) ASSERT_EQ(alone[i], 0.0f) << i;
    for (std::size_t i = 0; i < alone.size(); ++i) ASSERT_FLOAT_EQ(onTop[i], alone[i] + 0.25f) << i;
    for (std::size_t i = 0; i < shorter.size(); ++i) ASSERT_EQ(shorter[i], alone[i]) << i;
}

}  // namespace
}  // namespace kelno::composer

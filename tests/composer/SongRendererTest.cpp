/*
 * Renders small hand-made songs and measures the samples to check level, silence, length and
 * repeatability. OneSection supplies a song with no notes, each test adds those it needs, and
 * Measure reduces a stretch of the result to loudness, peak and whether the values are finite. The
 * limiter is also tested directly, without a render, over quiet, loud and negative input.
 */
#include "composer/SongRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kelno::composer {
namespace {

constexpr int c_rate = 22050;  // half rate keeps these renders quick; the sounds do not depend on it

struct Signal {
    double Rms = 0.0;
    float Peak = 0.0f;
    bool Finite = true;
};

// Measures the half-open range from from to to. Reading stops at the end of the audio but the mean
// still divides by the full range, so samples past the end count as silence; an empty range gives
// 0.
Signal Measure(const std::vector<float>& audio, std::size_t from, std::size_t to) {
    Signal s;
    double sum = 0.0;
    for (std::size_t i = from; i < to && i < audio.size(); ++i) {
        // Needs a flag of its own because std::max keeps the old peak when compared with NaN, so a
        // broken sample would not show in Peak.
        if (!std::isfinite(audio[i])) s.Finite = false;
        sum += static_cast<double>(audio[i]) * audio[i];
        s.Peak = std::max(s.Peak, std::fabs(audio[i]));
    }
    s.Rms = to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
    return s;
}

// The section's eight bars at 120 bpm last 16 seconds, but the song's length is set separately,
// and that is what limits the render.
Composition OneSection(eStyle style, double seconds) {
    Composition song;
    song.Name = "test";
    song.Style = style;
    song.Seed = 7;
    song.Sections = {{"only", 0.0, 120.0, 8}};
    song.Length = seconds;
    return song;
}

// Every voice, alone, in every style: it sounds, it stays finite and it fades away.
class EveryStyle : public ::testing::TestWithParam<eStyle> {};

TEST_P(EveryStyle, EveryVoiceSoundsAndFades) {
    const eVoice voices[] = {eVoice::Kick,  eVoice::Snare, eVoice::Clap, eVoice::ClosedHat, eVoice::OpenHat,
                             eVoice::Crash, eVoice::Riser, eVoice::Bass, eVoice::Chords,    eVoice::Lead};
    const SongRenderer renderer(c_rate);
    for (eVoice voice : voices) {
        Composition song = OneSection(GetParam(), 4.0);
        // One note from 0.5 to 1.0 seconds. The first measurement covers just that half second and
        // the tail covers 3.5 to 4.0, the last half second of the song.
        song.Notes = {{voice, 0.5, 0.5, voice == eVoice::Bass ? 40 : 72, 1.0f}};
        const std::vector<float> audio = renderer.Render(song);
        const Signal sounding = Measure(audio, c_rate / 2, c_rate);
        const Signal tail = Measure(audio, 7 * c_rate / 2, 4 * c_rate);
        SCOPED_TRACE(::testing::Message() << "voice " << static_cast<int>(voice));
        EXPECT_TRUE(sounding.Finite);
        EXPECT_GT(sounding.Rms, 0.005);
        EXPECT_LE(sounding.Peak, SongRenderer::c_ceiling);
        // Three seconds after the note, even the longest release and the room are 20 dB down.
        EXPECT_LT(tail.Rms, 0.1 * sounding.Rms);
        // Nothing plays before the note.
        EXPECT_EQ(Measure(audio, 0, c_rate / 2 - 1).Peak, 0.0f);
    }
}

std::string StyleName(const ::testing::TestParamInfo<eStyle>& info) {
    switch (info.param) {
        case eStyle::Chill: return "Chill";
        case eStyle::House: return "House";
        case eStyle::DrumAndBass: return "DrumAndBass";
    }
    // Reached only by a value outside the three styles. Having no default case lets the compiler
    // warn when a new style is not named here.
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(SongRenderer, EveryStyle, ::testing::Values(eStyle::Chill, eStyle::House, eStyle::DrumAndBass),
                         StyleName);

// At 22050 Hz the 2 second song gives 44100 samples and half a second gives 11025. Asking for 30
// seconds is cut back to the song's 44100, and asking for zero gives an empty buffer.
TEST(SongRenderer, RendersTheAskedLengthAndNoMoreThanTheSong) {
    const SongRenderer renderer(c_rate);
    Composition song = OneSection(eStyle::House, 2.0);
    song.Notes = {{eVoice::Kick, 0.0, 0.25, 0, 1.0f}};
    EXPECT_EQ(renderer.Render(song).size(), static_cast<std::size_t>(2 * c_rate));
    EXPECT_EQ(renderer.Render(song, 0.5).size(), static_cast<std::size_t>(c_rate / 2));
    EXPECT_EQ(renderer.Render(song, 30.0).size(), static_cast<std::size_t>(2 * c_rate));
    EXPECT_TRUE(renderer.Render(song, 0.0).empty());
}

// The level's energy and equalizer of a song's start may be checked against a
// short render only because a short render is the start of the full one.
TEST(SongRenderer, AShortRenderIsTheStartOfALongerOne) {
    const SongRenderer renderer(c_rate);
    Composition song = OneSection(eStyle::Chill, 3.0);
    // Notes start every quarter of a second up to 2.75, so the cut at 1.3 falls within the chord
    // and lead begun at 1.0 and just after the snare at 1.25. Sounds in progress must therefore
    // match too.
    for (int beat = 0; beat < 6; ++beat) {
        song.Notes.push_back({eVoice::Chords, beat * 0.5, 0.4, 60 + beat, 0.7f});
        song.Notes.push_back({eVoice::Lead, beat * 0.5, 0.4, 72 + beat, 0.8f});
        song.Notes.push_back({eVoice::Snare, beat * 0.5 + 0.25, 0.25, 0, 0.8f});
    }
    const std::vector<float> shortRender = renderer.Render(song, 1.3);
    const std::vector<float> longRender = renderer.Render(song, 3.0);
    ASSERT_LT(shortRender.size(), longRender.size());
    // Exact equality rules out anything that looks ahead, such as scaling the mix by the peak of
    // the whole render.
    for (std::size_t i = 0; i < shortRender.size(); ++i) ASSERT_EQ(shortRender[i], longRender[i]) << "sample " << i;
}

TEST(SongRenderer, LoudMixesBendUnderTheCeiling) {
    // Where low equals high the limiter must leave the input exactly as it is, as with 0.3 and
    // -0.5. At 0.8 it may already bend a little, and at 2.0 or -40 the result has to lie between
    // 0.85 and the ceiling in size.
    const struct {
        float in;
        float low, high;
    } cases[] = {{0.0f, 0.0f, 0.0f},
                 {0.3f, 0.3f, 0.3f},
                 {-0.5f, -0.5f, -0.5f},
                 {0.8f, 0.7f, 0.8f},
                 {2.0f, 0.85f, SongRenderer::c_ceiling},
                 {-40.0f, -SongRenderer::c_ceiling, -0.85f}};
    for (const auto& c : cases) {
        const float out = SoftLimit(c.in);
        EXPECT_GE(out, c.low) << c.in;
        EXPECT_LE(out, c.high) << c.in;
    }
    float previous = SoftLimit(0.0f);
    // Sweeps the curve in small steps to show that louder input never comes out quieter, and that
    // negative input gives the exact mirror image, so the limiter adds no offset of its own.
    for (float x = 0.01f; x < 5.0f; x += 0.01f) {
        const float y = SoftLimit(x);
        EXPECT_GE(y, previous) << x;
        EXPECT_LE(y, SongRenderer::c_ceiling) << x;
        EXPECT_EQ(SoftLimit(-x), -y);
        previous = y;
    }
}

}  // namespace
}  // namespace kelno::composer

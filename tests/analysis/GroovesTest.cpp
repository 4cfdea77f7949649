// Grooves whose beats are known exactly, drums and bass made sample by sample:
// each must be heard at its tempo (not half or double, nor a ratio of it), on
// its beats (not half a beat off, whatever plays on the "and"), and as one
// section however it is broken up.
#include "analysis/OnsetEnvelope.h"
#include "analysis/TempoMap.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace kelno::analysis::test {
namespace {

constexpr int c_rate = 22050;
constexpr double c_lead = 0.25;  // seconds before the first beat

// One bar of sixteenths per voice (16 for four beats, 12 for three): 'x'
// plays there. A voice with an empty pattern is silent.
struct Groove {
    const char* Name;
    double Bpm;
    std::string Kick, Snare, Hat, OpenHat, Bass;
    double Seconds = 30.0;
    double BreakFrom = 0.0, BreakTo = 0.0;  // seconds of held chords instead of the groove
    double ShiftAt = 1e9, ShiftBy = 0.0;    // from ShiftAt on, every sound comes ShiftBy seconds later
    int StepsPerBeat = 4;                   // 3: the patterns' steps are triplets
    // Where the beats really are.
    double BeatPhase(double t) const { return c_lead + (t >= ShiftAt ? ShiftBy : 0.0); }
};

// A deterministic noise source, -1 … 1.
struct Noise {
    std::uint32_t State = 4242u;
    double Next() {
        State = State * 1664525u + 1013904223u;
        return static_cast<double>(State >> 8) / 8388608.0 - 1.0;
    }
};

void AddVoice(std::vector<float>& out, std::size_t at, char voice, Noise& noise, double bassHz) {
    const double pi = std::numbers::pi;
    const auto length = static_cast<std::size_t>((voice == 'o' ? 0.25 : voice == 'b' ? 0.2 : 0.15) * c_rate);
    double previous = 0.0, phase = 0.0;
    for (std::size_t j = 0; j < length && at + j < out.size(); ++j) {
        const double s = static_cast<double>(j) / c_rate;
        const double white = noise.Next();
        const double treble = white - previous;  // differenced noise: hats, all treble
        previous = white;
        double x = 0.0;
        switch (voice) {
            case 'k':  // a sine falling from 120 to 50 Hz
                phase += 2.0 * pi * (50.0 + 70.0 * std::exp(-s / 0.015)) / c_rate;
                x = 0.9 * std::sin(phase) * std::exp(-s / 0.09);
                break;
            case 's':
                x = 0.35 * white * std::exp(-s / 0.05) + 0.3 * std::sin(2.0 * pi * 190.0 * s) * std::exp(-s / 0.04);
                break;
            case 'h': x = 0.12 * treble * std::exp(-s / 0.012); break;
            case 'o': x = 0.12 * treble * std::exp(-s / 0.08); break;
            case 'b':  // a plucked bass note, its attack softer than a kick's
                x = 0.5 * std::sin(2.0 * pi * bassHz * s) * std::min(1.0, s / 0.006) * std::exp(-s / 0.12);
                break;
            default: break;
        }
        // Faded out at its end, so that no voice stops with a click of its own.
        const double left = static_cast<double>(length - j) / c_rate;
        out[at + j] += static_cast<float>(x * std::min(1.0, left / 0.02));
    }
}

// The groove played into `out` from its first beat at `start` until `until`
// seconds, at its tempo or, given `bpmAt`, at the tempo that gives for each
// time; the beats it played are added to `beats`.
void Play(std::vector<float>& out, const Groove& groove, double start, double until,
          const std::function<double(double)>& bpmAt = {}, std::vector<double>* beats = nullptr) {
    Noise noise;
    const double bassNotes[] = {55.0, 55.0, 65.4, 49.0};
    double played = start;
    for (int step = 0;; ++step, played += 60.0 / (bpmAt ? bpmAt(played) : groove.Bpm) / groove.StepsPerBeat) {
        if (beats && step % groove.StepsPerBeat == 0 && played <= until - 0.5) beats->push_back(played);
        const double t = played + (played >= groove.ShiftAt ? groove.ShiftBy : 0.0);
        if (t > until - 0.5) break;
        const auto at = static_cast<std::size_t>(std::lround(t * c_rate));
        if (t >= groove.BreakFrom && t < groove.BreakTo) {
            // Held chords, loud and with no attack to speak of, each a bar long.
            if (step % 16 == 0)
                for (std::size_t j = 0; j < static_cast<std::size_t>(16.0 * 15.0 / groove.Bpm * c_rate) && at + j < out.size();
                     ++j) {
                    const double s = static_cast<double>(j) / c_rate;
                    const double swell = std::min(1.0, s / 0.3);
                    double x = 0.0;
                    for (const double hz : {220.0, 277.2, 329.6, 440.0}) x += std::sin(2.0 * std::numbers::pi * hz * s);
                    out[at + j] += static_cast<float>(0.15 * swell * x);
                }
            continue;
        }
        auto plays = [&](const std::string& pattern) {
            return !pattern.empty() && pattern[static_cast<std::size_t>(step) % pattern.size()] == 'x';
        };
        if (plays(groove.Kick)) AddVoice(out, at, 'k', noise, 0.0);
        if (plays(groove.Snare)) AddVoice(out, at, 's', noise, 0.0);
        if (plays(groove.Hat)) AddVoice(out, at, 'h', noise, 0.0);
        if (plays(groove.OpenHat)) AddVoice(out, at, 'o', noise, 0.0);
        if (plays(groove.Bass)) AddVoice(out, at, 'b', noise, bassNotes[(step / 16) % 4]);
    }
}

std::vector<float> Render(const Groove& groove) {
    std::vector<float> out(static_cast<std::size_t>(groove.Seconds * c_rate), 0.0f);
    Play(out, groove, c_lead, groove.Seconds);
    return out;
}

// Beats of `beats` within [from, to) more than 30 ms from every beat of the
// grid `period` apart through `phase`.
int OffTheGrid(const std::vector<double>& beats, double from, double to, double period, double phase) {
    int off = 0;
    for (const double t : beats) {
        if (t < from || t >= to) continue;
        const double offset = t - phase - std::round((t - phase) / period) * period;
        if (std::fabs(offset) > 0.03) ++off;
    }
    return off;
}

TEST(Grooves, EachIsHeardAtItsTempoOnItsBeatsAndInOneSectionUnlessItsBeatsMove) {
    const Groove grooves[] = {
        {"rock, double-kick eighths", 180, "x.x.x.x.x.x.x.x.", "....x.......x...", "x...x...x...x...", "", ""},
        {"fast rock, hats on the beat", 172, "x.......x.x.....", "....x.......x...", "x...x...x...x...", "", ""},
        {"hats on the beat", 120, "x.......x.......", "....x.......x...", "x...x...x...x...", "", ""},
        {"hats between the beats", 120, "x.......x.......", "....x.......x...", "..x...x...x...x.", "", ""},
        {"house: open hat and bass on the and", 124, "x...x...x...x...", "", "", "..x...x...x...x.",
         "..x...x...x...x."},
        {"techno: claps on 2 and 4 over kicks on every beat", 130, "x...x...x...x...", "....x.......x...", "",
         "..x...x...x...x.", "..x...x...x...x."},
        {"dembow: kicks on every beat, snares between the eighths", 95, "x...x...x...x...", "...x..x....x..x.", "x.x.x.x.x.x.x.x.", "", ""},
        // A ballad's eighth hats are the hats' own pulse, not its beat.
        {"a ballad in eighths", 68, "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""},
        {"a ballad in eighths, a kick on the and of 3", 74, "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""},
        {"a slow waltz in eighths", 90, "x...........", "....x...x...", "x.x.x.x.x.x.", "", ""},
        {"a slow ballad in quarters", 62, "x.......x.......", "....x.......x...", "x...x...x...x...", "", ""},
        // A clave rhythm (3-3-4-3-3 sixteenths) over a steady beat suggests a beat of 5:4.
        {"bossa: a clave over the beat", 140, "x..xx..xx..xx..x", "x..x..x...x..x..", "xxxxxxxxxxxxxxxx", "", ""},
        {"bass only between the beats", 110, "x.......x.......", "....x.......x...", "", "", "..x...x...x...x."},
        {"sixteenth-note hats", 100, "x.....x.x.......", "....x.......x...", "xxxxxxxxxxxxxxxx", "", ""},
        {"a waltz", 120, "x...........", "....x...x...", "x...x...x...", "", ""},
        {"a fast waltz", 174, "x...........", "....x...x...", "x.x.x.x.x.x.", "", ""},
        {"a slow groove in even eighths", 95, "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""},
        {"two-step drum and bass, hats in sixteenths", 174, "x.........x.....", "....x.......x...", "xxxxxxxxxxxxxxxx",
         "", ""},
        // Kicks on the "and", ghost snares: the sixteenths around the beats are as busy as the beats.
        {"a busy break in sixteenths", 136, "x.x.......xx....", "....x..x.x..x..x", "x.x.x.x.x.x.x.x.", "", ""},
        {"breakbeat", 172, "x.........x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""},
        {"drumless: a bass line alone", 112, "", "", "", "", "x...x.x.x...x.x."},
        {"kick only", 128, "x...x...x...x...", "", "", "", ""},
        {"a steady song with a loud break", 140, "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "",
         40.0, 16.0, 24.0},
        // A pause of a sixteenth half-way: the same tempo, its beats moved.
        {"a groove that stops for a sixteenth", 132, "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "",
         "", 44.0, 0.0, 0.0, 20.0, 15.0 / 132.0},
        // Kicks and snares alternating on a slow beat under busy hats: the beat is theirs.
        {"funk in sixteenths", 96, "x.....x...x.....", "....x.......x..x", "xxxxxxxxxxxxxxxx", "", ""},
        {"funk with ghost snares", 92, "x.x...x...x.....", "....x..x.x..x...", "xxxxxxxxxxxxxxxx", "", ""},
        {"funk with broken hats", 88, "x......x..x.....", "....x.......x...", "x.xxx.xxx.xxx.xx", "", ""},
        {"hip-hop", 90, "x......x..x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""},
        // The same alternation twice as slow is a half-time feel of the faster beat.
        {"half-time rock", 140, "x...............", "........x.......", "x.x.x.x.x.x.x.x.", "", ""},
        // Three hats a beat: a pulse half as fast again as the beat, which stays.
        {"triplet hats over a steady beat", 96, "x.....x.....", "...x.....x..", "xxxxxxxxxxxx", "", "", 40.0, 0.0, 0.0,
         1e9, 0.0, 3},
    };
    for (const Groove& groove : grooves) {
        SCOPED_TRACE(groove.Name);
        const TempoMap map = TempoMap::Fit(OnsetEnvelope::Measure(Render(groove), c_rate), groove.Seconds);
        ASSERT_FALSE(map.Sections.empty());
        std::string found;
        for (const TempoSection& s : map.Sections) found += fmt::format("{:.2f}@{:.1f} ", s.Bpm(), s.Start);
        // One tempo; a second grid only where the beats moved.
        EXPECT_EQ(map.Sections.size(), groove.ShiftBy > 0.0 ? 2u : 1u) << found;
        for (const TempoSection& s : map.Sections) EXPECT_NEAR(s.Bpm() / groove.Bpm, 1.0, 0.01) << found;
        // Every beat after the first second on a true beat, none half a beat off.
        const double beat = 60.0 / groove.Bpm;
        int off = 0, beats = 0;
        for (const double t : map.Beats()) {
            if (t < 1.0 || (t >= groove.BreakFrom && t < groove.BreakTo + 1.0) ||
                (t >= groove.ShiftAt - 4.0 && t < groove.ShiftAt + 4.0))
                continue;
            const double phase = groove.BeatPhase(t);
            const double offset = t - phase - std::round((t - phase) / beat) * beat;
            ++beats;
            if (std::fabs(offset) > 0.03) ++off;
        }
        EXPECT_EQ(off, 0) << "of " << beats << " beats; found " << found;
    }
}

// A song whose drums move to a tempo in 3:4 to its own for a while, the snares
// on every half beat of the new one, while a hat keeps the old beat going (a
// polyrhythmic middle part): the middle is a section at the new tempo (or its
// double, whose steps land on the same beats), the song's tempo on either side.
TEST(Grooves, AMiddlePartWhoseSnaresPlayInThreeToFourIsASectionOfItsOwn) {
    const double seconds = 62.0, from = 20.0 + c_lead, to = 46.0 + c_lead;
    const Groove song{"rock", 128, "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""};
    const Groove middle{"three to four", 96, "x.......x.......", "x.x.x.x.x.x.x.x.", "", "", ""};
    const Groove oldBeat{"the old beat's hat", 128, "", "", "x...x...x...x...", "", ""};
    std::vector<float> out(static_cast<std::size_t>(seconds * c_rate), 0.0f);
    Play(out, song, c_lead, from);
    Play(out, middle, from, to);
    Play(out, oldBeat, from, to);
    Play(out, song, to, seconds);
    const TempoMap map = TempoMap::Fit(OnsetEnvelope::Measure(out, c_rate), seconds);
    std::string found;
    for (const TempoSection& s : map.Sections) found += fmt::format("{:.2f}@{:.1f} ", s.Bpm(), s.Start);
    ASSERT_EQ(map.Sections.size(), 3u) << found;
    EXPECT_NEAR(map.Sections[0].Bpm() / 128.0, 1.0, 0.01) << found;
    const double ratio = map.Sections[1].Bpm() / 96.0;
    EXPECT_TRUE(std::fabs(ratio - 1.0) < 0.01 || std::fabs(ratio - 2.0) < 0.02) << found;
    EXPECT_NEAR(map.Sections[2].Bpm() / 128.0, 1.0, 0.01) << found;
    EXPECT_NEAR(map.Sections[1].Start, from, 1.0) << found;
    EXPECT_NEAR(map.Sections[2].Start, to, 1.0) << found;
    const std::vector<double> beats = map.Beats();
    EXPECT_EQ(OffTheGrid(beats, 1.0, from - 2.0, 60.0 / 128.0, c_lead), 0) << found;
    EXPECT_EQ(OffTheGrid(beats, from + 2.0, to - 2.0, 30.0 / 96.0, from), 0) << found;
    EXPECT_EQ(OffTheGrid(beats, to + 2.0, seconds, 60.0 / 128.0, to), 0) << found;
}

// A dance that quickens twice, from 164 bpm to 200 and back, and keeps time
// in between: the stretches that keep time are heard at their own tempo, their
// beats on the beats played, however far the quickening pulls the whole song.
TEST(Grooves, AGrooveThatQuickensInPlacesKeepsItsBeatsWhereItKeepsTime) {
    const double seconds = 92.0;
    auto bpmAt = [](double t) {
        for (const double from : {34.0, 80.0})
            if (t >= from && t < from + 8.0) return 164.0 + 36.0 * std::sin(std::numbers::pi * (t - from) / 8.0);
        return 164.0;
    };
    const Groove dance{"a quickening dance", 164, "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", ""};
    std::vector<float> out(static_cast<std::size_t>(seconds * c_rate), 0.0f);
    std::vector<double> played;
    Play(out, dance, c_lead, seconds, bpmAt, &played);
    const TempoMap map = TempoMap::Fit(OnsetEnvelope::Measure(out, c_rate), seconds);
    std::string found;
    for (const TempoSection& s : map.Sections) found += fmt::format("{:.2f}@{:.1f} ", s.Bpm(), s.Start);
    int off = 0, beats = 0;
    for (const double t : map.Beats()) {
        if (t < 2.0 || (t >= 32.0 && t < 46.0) || t >= 78.0) continue;
        ++beats;
        const auto next = std::lower_bound(played.begin(), played.end(), t);
        double nearest = 1e9;
        if (next != played.end()) nearest = *next - t;
        if (next != played.begin()) nearest = std::min(nearest, t - *(next - 1));
        if (nearest > 0.03) ++off;
    }
    EXPECT_GT(beats, 150);
    EXPECT_EQ(off, 0) << "of " << beats << " beats; found " << found;
}

}  // namespace
}  // namespace kelno::analysis::test

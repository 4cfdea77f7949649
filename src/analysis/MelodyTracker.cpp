#include "analysis/MelodyTracker.h"

#include "analysis/Aubio.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {
namespace {

struct Frame {
    double Time;
    float Pitch;  // MIDI, 0 when unpitched
};

float Median(std::vector<float> values) {
    if (values.empty()) return 0.0f;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

MelodyNotes MelodyTracker::Track(const std::vector<float>& mono, int songRate, const OnsetEnvelope& onsets) {
    const int sampleRate = aubio::AnalysisRate(songRate);
    MelodyNotes melody;
    const unsigned hop = aubio::HopFrames(c_hopSeconds, sampleRate);
    const unsigned window = 2 * hop;
    aubio::Pitch pitch(new_aubio_pitch("yinfft", window, hop, static_cast<uint_t>(sampleRate)));
    if (!pitch) return melody;
    aubio_pitch_set_unit(pitch.get(), "midi");
    aubio_pitch_set_silence(pitch.get(), -45.0f);
    aubio::Fvec out(new_fvec(1));
    aubio::HopReader reader(mono, songRate, hop);
    std::vector<Frame> frames;
    frames.reserve(mono.size() / hop + 1);
    // A frame's pitch is that of the window ending at the hop: its centre lies half a window back.
    const double latency = (static_cast<double>(window) * 0.5 - hop) / sampleRate;
    while (reader.Next()) {
        aubio_pitch_do(pitch.get(), reader.Buffer(), out.get());
        const float midi = out->data[0];
        frames.push_back({static_cast<double>(reader.Start() + hop) / sampleRate - latency,
                          midi >= 36.0f && midi <= 100.0f ? midi : 0.0f});
    }
    // The tracker names a pitch in every frame; a frame is part of a note when
    // a neighbour agrees with it, since noise and chords give no steady pitch.
    std::vector<float> steady(frames.size(), 0.0f);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const float p = frames[i].Pitch;
        const bool before = i > 0 && std::fabs(frames[i - 1].Pitch - p) < c_steadySemitones;
        const bool after = i + 1 < frames.size() && std::fabs(frames[i + 1].Pitch - p) < c_steadySemitones;
        if (p > 0.0f && (before || after)) steady[i] = p;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i].Pitch = steady[i];

    // Notes: runs of pitched frames, cut where the pitch moves or an onset strikes.
    std::size_t onset = 0;
    const std::vector<double>& strikes = onsets.Onsets;
    std::vector<float> run;
    double start = 0.0;
    auto close = [&](double end) {
        if (!run.empty() && end - start >= c_shortestNote) {
            // A note starts at the onset that struck it, when one came just before the pitch settled.
            double begin = start;
            auto it = std::lower_bound(strikes.begin(), strikes.end(), start - 0.06);
            if (it != strikes.end() && *it <= start + 0.01) begin = *it;
            melody.Cells.emplace_back(static_cast<float>(begin), std::round(Median(run)), static_cast<float>(end - begin));
        }
        run.clear();
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // An onset struck since the last frame.
        bool struck = false;
        while (onset < strikes.size() && strikes[onset] <= f.Time) {
            struck = true;
            ++onset;
        }
        if (f.Pitch <= 0.0f) {
            close(f.Time);
            continue;
        }
        if (run.empty()) {
            start = f.Time;
            run.push_back(f.Pitch);
            continue;
        }
        const float current = Median(std::vector<float>(run.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(run.size(), 5)), run.end()));
        // A move must hold for three frames to count, so vibrato and a frame's slip do not cut.
        bool moved = std::fabs(f.Pitch - current) > 0.6f;
        for (std::size_t k = 1; moved && k < 3; ++k)
            moved = i + k < frames.size() && std::fabs(frames[i + k].Pitch - current) > 0.6f;
        if (moved || (struck && f.Time - start > 2.0 * c_shortestNote)) {
            close(f.Time);
            start = f.Time;
        }
        run.push_back(f.Pitch);
    }
    close(frames.empty() ? 0.0 : frames.back().Time);

    std::vector<float> pitches;
    for (const KelnoDataCell& cell : melody.Cells) pitches.push_back(cell.Value);
    std::sort(pitches.begin(), pitches.end());
    if (!pitches.empty()) {
        melody.Low = pitches[pitches.size() * 5 / 100];
        melody.High = pitches[std::min(pitches.size() - 1, pitches.size() * 95 / 100)];
    }
    return melody;
}

}  // namespace kelno::analysis

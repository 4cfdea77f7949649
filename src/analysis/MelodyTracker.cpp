#include "analysis/MelodyTracker.h"

#include "analysis/Aubio.h"
#include "dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {
namespace {

float Median(std::vector<float> values) {
    if (values.empty()) return 0.0f;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

MelodyNotes MelodyTracker::Track(const std::vector<float>& mono, int songRate, const OnsetEnvelope& onsets) {
    MelodyTracker tracker(songRate, mono.size() / aubio::HopFrames(c_hopSeconds, aubio::AnalysisRate(songRate)) + 1);
    aubio::ForEachHop(mono, songRate, tracker.Hop(),
                      [&](const fvec_t* hop, std::size_t start) { tracker.Add(hop, start); });
    return tracker.Notes(onsets);
}

MelodyTracker::MelodyTracker(int songRate, std::size_t expectedHops)
    : m_rate(aubio::AnalysisRate(songRate)), m_hop(aubio::HopFrames(c_hopSeconds, m_rate)),
      m_pitch(new_aubio_pitch("yinfft", 2 * m_hop, m_hop, static_cast<uint_t>(m_rate))), m_buffer(new_fvec(m_hop)),
      m_out(new_fvec(1)) {
    if (m_pitch) {
        aubio_pitch_set_unit(m_pitch.get(), "midi");
        aubio_pitch_set_silence(m_pitch.get(), -45.0f);
    }
    // The bass, the kick and the chords would outweigh the lead in the tracker's choice: it hears the song above them.
    m_highPass.SetCutoff(c_lowestHertz, 0.7f, static_cast<float>(m_rate));
    m_frames.reserve(expectedHops);
}

void MelodyTracker::Add(const fvec_t* hop, std::size_t start) {
    if (!m_pitch) return;
    for (unsigned i = 0; i < m_hop; ++i) m_buffer->data[i] = m_highPass.Process(hop->data[i]).High;
    aubio_pitch_do(m_pitch.get(), m_buffer.get(), m_out.get());
    const float midi = m_out->data[0];
    // A frame's pitch is that of the window ending at the hop: its centre lies half a window back.
    const double latency = (static_cast<double>(2 * m_hop) * 0.5 - m_hop) / m_rate;
    m_frames.push_back({static_cast<double>(start + m_hop) / m_rate - latency,
                        midi >= c_lowestPitch && midi <= c_highestPitch ? midi : 0.0f});
}

MelodyNotes MelodyTracker::Notes(const OnsetEnvelope& onsets) {
    MelodyNotes melody;
    if (!m_pitch) return melody;
    const int sampleRate = m_rate;
    const unsigned hop = m_hop;
    std::vector<Frame>& frames = m_frames;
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

    // Note starts: every onset with a steady lead pitch just after it, and
    // every place where a steady pitch begins or moves with no onset (a
    // legato line). A start's pitch is the median of the steady frames just
    // after it; the note lasts until the next start or until the pitch stops.
    const double hopSeconds = static_cast<double>(hop) / sampleRate;
    auto frameAt = [&](double t) {
        const double index = std::ceil((t - (frames.empty() ? 0.0 : frames.front().Time)) / hopSeconds);
        return static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(frames.size())));
    };
    auto pitchAfter = [&](double t) {
        std::vector<float> heard;
        for (std::size_t i = frameAt(t + c_settle); i < frames.size() && frames[i].Time <= t + c_settle + c_listen; ++i)
            if (frames[i].Pitch > 0.0f) heard.push_back(frames[i].Pitch);
        return heard.size() >= 2 ? std::round(Median(heard)) : 0.0f;
    };
    auto pitchBefore = [&](double t) {
        std::vector<float> heard;
        for (std::size_t i = frameAt(t - c_listen); i < frames.size() && frames[i].Time <= t - c_settle; ++i)
            heard.push_back(frames[i].Pitch);
        for (float p : heard)
            if (p <= 0.0f) return 0.0f;
        return heard.size() >= 2 ? std::round(Median(heard)) : 0.0f;
    };
    std::vector<double> starts;
    for (double strike : onsets.Onsets) {
        // A drum hit under a held note strikes no new note: the pitch goes on unbroken.
        const float after = pitchAfter(strike);
        if (after > 0.0f && after != pitchBefore(strike)) starts.push_back(strike);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const float p = frames[i].Pitch;
        if (p <= 0.0f) continue;
        const bool begins = i == 0 || frames[i - 1].Pitch <= 0.0f;
        // A move must hold for three frames to count, so vibrato and a frame's slip do not cut.
        bool moved = !begins && std::fabs(p - frames[i - 1].Pitch) > 0.6f;
        for (std::size_t k = 1; moved && k < 3; ++k)
            moved = i + k < frames.size() && std::fabs(frames[i + k].Pitch - frames[i - 1].Pitch) > 0.6f;
        // The tracker settles a little after the note began.
        if (begins || moved) starts.push_back(frames[i].Time - c_settle);
    }
    std::sort(starts.begin(), starts.end());
    std::vector<double> kept;
    for (double start : starts)
        if (kept.empty() || start - kept.back() >= c_shortestNote) kept.push_back(start);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const float note = pitchAfter(kept[k]);
        if (note <= 0.0f) continue;
        const double next = k + 1 < kept.size() ? kept[k + 1] : (frames.empty() ? 0.0 : frames.back().Time);
        double end = kept[k] + c_settle + c_listen;
        for (std::size_t i = frameAt(end); i < frames.size() && frames[i].Time < next; ++i) {
            if (std::fabs(frames[i].Pitch - note) > 0.6f) break;
            end = frames[i].Time;
        }
        end = std::min(std::max(end, kept[k] + c_shortestNote), next);
        melody.Cells.emplace_back(static_cast<float>(std::max(0.0, kept[k])), note, static_cast<float>(end - kept[k]));
    }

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

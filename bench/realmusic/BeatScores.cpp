#include "BeatScores.h"

#include <algorithm>
#include <cmath>

namespace kelno::bench {

int BeatScores::MatchedPairs(const std::vector<double>& found, const std::vector<double>& reference) {
    // Beats of either list are further apart than twice the tolerance at any
    // tempo the analyzer plays, so pairing in time order is the best pairing.
    int pairs = 0;
    std::size_t f = 0, r = 0;
    while (f < found.size() && r < reference.size()) {
        if (std::fabs(found[f] - reference[r]) <= c_tolerance) {
            ++pairs, ++f, ++r;
        } else if (found[f] < reference[r]) {
            ++f;
        } else {
            ++r;
        }
    }
    return pairs;
}

double BeatScores::FMeasure(const std::vector<double>& found, const std::vector<double>& reference) {
    if (found.empty() || reference.empty()) return 0.0;
    const double pairs = MatchedPairs(found, reference);
    return 2.0 * pairs / static_cast<double>(found.size() + reference.size());
}

int BeatScores::CountNear(const std::vector<double>& times, const std::vector<double>& reference) {
    int near = 0;
    for (double t : times) {
        const auto after = std::lower_bound(reference.begin(), reference.end(), t);
        const bool hit = (after != reference.end() && *after - t <= c_tolerance) ||
                         (after != reference.begin() && t - *(after - 1) <= c_tolerance);
        near += hit ? 1 : 0;
    }
    return near;
}

std::vector<double> BeatScores::WithHalfBeats(const std::vector<double>& beats) {
    std::vector<double> grid;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (i > 0) grid.push_back(0.5 * (beats[i - 1] + beats[i]));
        grid.push_back(beats[i]);
    }
    return grid;
}

std::vector<double> BeatScores::Between(const std::vector<double>& times, double from, double to) {
    std::vector<double> kept;
    for (double t : times)
        if (t >= from && t <= to) kept.push_back(t);
    return kept;
}

bool BeatScores::TempoRight(double bpm, double referenceBpm) {
    return referenceBpm > 0.0 && std::fabs(bpm - referenceBpm) <= c_tempoRatio * referenceBpm;
}

double BeatScores::TempoRightShare(const analysis::TempoMap& map, double referenceBpm) {
    if (map.Sections.empty()) return 0.0;
    int samples = 0, right = 0;
    std::size_t playing = 0;
    // Before the first beat the level already plays the first section's tempo.
    for (int i = 0;; ++i) {
        const double t = c_scoredFrom + c_tempoSampleStep * i;
        if (t > map.End) break;
        while (playing + 1 < map.Sections.size() && map.Sections[playing + 1].Start <= t) ++playing;
        ++samples;
        right += TempoRight(map.Sections[playing].Bpm(), referenceBpm) ? 1 : 0;
    }
    return samples > 0 ? static_cast<double>(right) / samples : 0.0;
}

double BeatScores::MainBpm(const analysis::TempoMap& map) {
    const auto& sections = map.Sections;
    std::vector<double> lasting(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const double end = i + 1 < sections.size() ? sections[i + 1].Start : map.End;
        lasting[i] = std::max(0.0, end - sections[i].Start);
    }
    double best = 0.0, bestSeconds = -1.0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        double seconds = 0.0;
        for (std::size_t j = 0; j < sections.size(); ++j)
            if (TempoRight(sections[j].Bpm(), sections[i].Bpm())) seconds += lasting[j];
        if (seconds > bestSeconds) best = sections[i].Bpm(), bestSeconds = seconds;
    }
    return best;
}

}  // namespace kelno::bench

#pragma once
// How close a found beat grid, tempo map and track are to a song's reference
// beats. Times are seconds; every list of times is sorted. A beat or platform
// "matches" a reference time within c_tolerance; "tempo right" is within
// c_tempoRatio of the reference tempo.
#include "analysis/TempoMap.h"

#include <vector>

namespace kelno::bench {

struct BeatScores {
    static constexpr double c_tolerance = 0.070;
    static constexpr double c_tempoRatio = 0.02;
    // Before this, beats are not scored: songs open with count-ins and fades.
    static constexpr double c_scoredFrom = 5.0;
    static constexpr double c_tempoSampleStep = 0.1;

    // Pairs of one found and one reference beat within the tolerance, each
    // beat in at most one pair, taken in time order.
    static int MatchedPairs(const std::vector<double>& found, const std::vector<double>& reference);
    // The harmonic mean of precision and recall of the pairs; 0 when either list is empty.
    static double FMeasure(const std::vector<double>& found, const std::vector<double>& reference);
    // The times within the tolerance of some reference time.
    static int CountNear(const std::vector<double>& times, const std::vector<double>& reference);
    // The reference beats and the midpoints between each two neighbours: the
    // beat grid at either phase.
    static std::vector<double> WithHalfBeats(const std::vector<double>& beats);
    // Only the times from..to.
    static std::vector<double> Between(const std::vector<double>& times, double from, double to);

    static bool TempoRight(double bpm, double referenceBpm);
    // The share of the times from c_scoredFrom to map.End, every c_tempoSampleStep,
    // whose section plays at the right tempo.
    static double TempoRightShare(const analysis::TempoMap& map, double referenceBpm);
    // The tempo the map plays for the most seconds, sections within
    // c_tempoRatio of each other counted as one tempo; 0 for an empty map.
    static double MainBpm(const analysis::TempoMap& map);
};

}  // namespace kelno::bench

#include "analysis/SegmentsPlanner.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

double SegmentsPlanner::StepOf(double beat) {
    if (beat >= c_minimumStep) return beat;
    return beat * std::max(2.0, std::ceil(c_minimumStep / beat));
}

std::vector<KelnoDataCell> SegmentsPlanner::Plan(const TempoMap& map) {
    std::vector<KelnoDataCell> cells;
    if (map.Sections.empty()) return cells;
    auto add = [&](double time, double bpm) {
        cells.emplace_back(static_cast<float>(time), static_cast<float>(bpm), 0.0f);
    };

    // The walk's position: the last platform placed and the step it takes from there.
    const TempoSection& first = map.Sections.front();
    double platform = c_startTime;
    double previous = 0.0;  // the platform before, or 0
    if (first.Start - c_startTime <= c_onBeat) {
        add(0.0, first.Bpm());
    } else {
        double target = first.Start;
        // Whole steps, so the walk keeps to the beats the section starts on.
        while (target - c_startTime < c_minimumStep) target += StepOf(first.Period);
        add(0.0, 60.0 / (target - c_startTime));
        previous = platform;
        platform = target;
        add(platform - 0.5 * std::min(first.Period, platform - previous), first.Bpm());
    }

    for (std::size_t i = 1; i < map.Sections.size(); ++i) {
        const TempoSection& old = map.Sections[i - 1];
        const TempoSection& now = map.Sections[i];
        const double step = StepOf(old.Period);
        // Walk the old grid up to the last platform before the new section.
        const double steps = std::floor((now.Start - platform) / step + 1e-6);
        if (steps >= 1.0) {
            previous = platform + (steps - 1.0) * step;
            platform += steps * step;
        }
        if (std::fabs(platform - now.Start) <= c_onBeat) {
            add(platform - 0.5 * (platform - previous), now.Bpm());
            continue;
        }
        // A bridging step from the last old platform to the new grid.
        double target = now.Start;
        while (target - platform < c_minimumStep) target += StepOf(now.Period);
        add(platform - 0.5 * (platform - previous), 60.0 / (target - platform));
        previous = platform;
        platform = target;
        add(platform - 0.5 * (platform - previous), now.Bpm());
    }
    return cells;
}

}  // namespace kelno::analysis

#pragma once
// The segments stream of a beat grid, written so that the track builder's
// walk lands on beats. The builder starts at 0.001 s and steps by the tempo
// of the last cell before each step (two or more beats when a beat is
// shorter than c_minimumStep), so the stream carries:
// - a lead-in cell at 0 whose tempo makes the first step reach a beat, when
//   the song's first beat is not at the start;
// - one cell per tempo section, just before the section's first platform;
// - where a section changes while the walk is between beats of the new grid
//   (a fast song stepping two beats at a time), a bridging cell whose one
//   step reaches the new grid.
#include "analysis/TempoMap.h"
#include "streams/KelnoDataCell.h"

#include <vector>

namespace kelno::analysis {

class SegmentsPlanner {
public:
    static constexpr double c_startTime = 0.001;   // the builder's first step
    static constexpr double c_minimumStep = 0.35;  // the builder's shortest step
    // A first beat this close to the start needs no lead-in.
    static constexpr double c_onBeat = 0.002;

    static std::vector<KelnoDataCell> Plan(const TempoMap& map);
    // The builder's step from a beat length.
    static double StepOf(double beat);
};

}  // namespace kelno::analysis

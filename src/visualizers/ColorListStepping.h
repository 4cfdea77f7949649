#pragma once
// Steps through a list of colours by a value: the whole part picks a colour
// (wrapping round the list), the fraction blends it towards the next one.
#include "platform/math/Color.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <vector>

namespace kelno {

// False, leaving `color` alone, when the list is empty or the value picks no
// colour (whole parts of -1 and below, or a value that is not a number).
bool StepColorList(const std::vector<platform::Color>& colors, float x, platform::Color& color);

// Reads the visualizer's window (the raw read moves it; with normalized
// events the normalized read then returns the same window) and steps the
// list by the first event's value, scaled by the colour count when
// normalized. False when there is no stream, no event or no colour.
bool StepColorListByWindow(KelnoAudioVisualizer& visualizer, const std::vector<platform::Color>& colors,
                           bool useNormalizedEvents, platform::Color& color);

}  // namespace kelno

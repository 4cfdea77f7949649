#include "visualizers/ColorListStepping.h"

#include <cmath>
#include <cstddef>

namespace kelno {

bool StepColorList(const std::vector<platform::Color>& colors, float x, platform::Color& color) {
    if (colors.empty()) return false;
    // In doubles: any float's whole part fits, where an int would overflow.
    const double count = static_cast<double>(colors.size());
    const double whole = std::trunc(static_cast<double>(x));
    // fmod keeps the dividend's sign, so negative whole parts give negative indices.
    const double i = std::fmod(whole, count);
    const double j = std::fmod(whole + 1.0, count);
    if (!(i >= 0.0) || !(j >= 0.0)) return false;
    color = platform::Lerp(colors[static_cast<std::size_t>(i)], colors[static_cast<std::size_t>(j)], x - std::floor(x));
    return true;
}

bool StepColorListByWindow(KelnoAudioVisualizer& visualizer, const std::vector<platform::Color>& colors,
                           bool useNormalizedEvents, platform::Color& color) {
    const KelnoAudioVisualizer::EventList* window = visualizer.Events();
    if (useNormalizedEvents) window = visualizer.NormalizedEvents();
    if (!window || window->empty()) return false;
    float x = window->front().Value;
    if (useNormalizedEvents) x *= static_cast<float>(colors.size());
    return StepColorList(colors, x, color);
}

}  // namespace kelno

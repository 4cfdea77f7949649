/*
 * Samples colour keys and alpha keys separately, each list sorted by time on construction, and
 * joins the results into one colour. Both go through Sample, given their own getter and a fallback
 * for an empty list.
 */
#include "platform/math/Gradient.h"

#include <algorithm>

namespace platform {
namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, eGradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().Time) return get(keys.front());
    if (time >= keys.back().Time) return get(keys.back());
    auto upper = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.Time; });
    const Key& b = *upper;
    const Key& a = *(upper - 1);
    // Fixed takes the later key's value: between keys at 0 and 1, time 0.3 gives the key at 1.
    if (mode == eGradientMode::Fixed) return get(b);
    float span = b.Time - a.Time;
    float t = span > 0.0f ? (time - a.Time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * t;
}

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, eGradientMode mode)
    : m_colors(std::move(colors)), m_alphas(std::move(alphas)), m_mode(mode) {
    SortByTime(m_colors);
    SortByTime(m_alphas);
}

Gradient Gradient::FromColors(const std::vector<Color>& colors) {
    std::vector<GradientColorKey> keys;
    for (size_t i = 0; i < colors.size(); ++i) {
        // Three colours land at 0, 0.5 and 1; a single one goes to 0, since size - 1 would then be
        // a zero divisor.
        float time = colors.size() > 1 ? static_cast<float>(i) / static_cast<float>(colors.size() - 1) : 0.0f;
        keys.push_back({colors[i], time});
    }
    return Gradient(std::move(keys), {{1.0f, 0.0f}});
}

Color Gradient::Evaluate(float time) const {
    // The alpha inside a colour key is dropped here; the alpha keys alone decide opacity, 1 when
    // there are none.
    Color rgb = Sample(m_colors, time, m_mode, Color::White(), [](const GradientColorKey& k) { return k.Value; });
    float alpha = Sample(m_alphas, time, m_mode, 1.0f, [](const GradientAlphaKey& k) { return k.Alpha; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace platform

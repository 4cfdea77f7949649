#pragma once
// A colour gradient: colour keys and alpha keys over [0, 1], blended linearly
// (or stepped). Outside the keys it gives the end keys' values.
#include "platform/math/Color.h"

#include <vector>

namespace platform {

enum class eGradientMode { Blend, Fixed };

struct GradientColorKey {
    Color Value;
    float Time;
};

struct GradientAlphaKey {
    float Alpha;
    float Time;
};

class Gradient {
public:
    Gradient() = default;  // white, opaque
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             eGradientMode mode = eGradientMode::Blend);
    // Evenly spaced opaque colours from 0 to 1.
    static Gradient FromColors(const std::vector<Color>& colors);

    Color Evaluate(float time) const;

    const std::vector<GradientColorKey>& ColorKeys() const { return m_colors; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return m_alphas; }
    eGradientMode Mode() const { return m_mode; }

private:
    std::vector<GradientColorKey> m_colors;
    std::vector<GradientAlphaKey> m_alphas;
    eGradientMode m_mode = eGradientMode::Blend;
};

}  // namespace platform

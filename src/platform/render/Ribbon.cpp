#include "platform/render/Ribbon.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AppendRibbon(const std::vector<RibbonPoint>& points, bool closed, const Vector3& cameraPosition,
                  std::vector<RibbonVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const std::size_t count = points.size();
    if (count < 2) return;
    // Two points have no separate closing segment, since it would run back over the first one.
    closed = closed && count > 2;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    Vector3 lastSide(0.0f);
    bool anySide = false;
    float travelled = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& p = points[i].Position;
        const Vector3& prev = i > 0 ? points[i - 1].Position : (closed ? points[count - 1].Position : p);
        const Vector3& next = i + 1 < count ? points[i + 1].Position : (closed ? points[0].Position : p);
        if (i > 0) travelled += glm::length(p - prev);
        // Perpendicular to both the line's direction, taken across the two neighbours, and the
        // sight line. It vanishes when these are parallel or the neighbours coincide.
        Vector3 side = glm::cross(next - prev, cameraPosition - p);
        const float length = glm::length(side);
        if (length > 1e-12f) {
            side /= length;
            // Keep the strip from twisting where the direction swings past the camera's.
            if (anySide && glm::dot(side, lastSide) < 0.0f) side = -side;
            lastSide = side;
            anySide = true;
        } else {
            side = lastSide;
        }
        const Vector3 half = side * (points[i].Width * 0.5f);
        vertices.push_back({p - half, points[i].Tint, {travelled, 0.0f}});
        vertices.push_back({p + half, points[i].Tint, {travelled, 1.0f}});
    }
    // No point had a usable direction, so the vertices are taken back; no indices have been added
    // yet.
    if (!anySide) {
        vertices.resize(base);
        return;
    }
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const auto a = base + static_cast<std::uint32_t>(2 * s);
        // The modulo matters only when closed: with 3 points, segment 2 joins vertices 4 and 5 to
        // 0 and 1.
        const auto b = base + static_cast<std::uint32_t>(2 * ((s + 1) % count));
        indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
}

void TrailHistory::Sample(const Vector3& position, double now, float lifetime) {
    const auto expired = std::find_if(m_points.begin(), m_points.end(),
                                      [&](const Kept& kept) { return !(now - kept.Time > lifetime); });
    m_points.erase(m_points.begin(), expired);
    if (m_points.empty() || glm::length(position - m_points.back().Position) >= c_minVertexDistance)
        m_points.push_back({position, now});
}

std::vector<RibbonPoint> TrailHistory::Points(const Vector3& head, double now, float lifetime, float startWidth,
                                              float endWidth, const Color& tint) const {
    std::vector<RibbonPoint> out;
    Points(head, now, lifetime, startWidth, endWidth, tint, out);
    return out;
}

void TrailHistory::Points(const Vector3& head, double now, float lifetime, float startWidth, float endWidth,
                          const Color& tint, std::vector<RibbonPoint>& out) const {
    out.clear();
    if (lifetime <= 0.0f) return;
    auto point = [&](const Vector3& p, double age) {
        const float t = Clamp01(static_cast<float>(age / lifetime));
        Color c = tint;
        c.a *= 1.0f - t;
        out.push_back({p, startWidth + (endWidth - startWidth) * t, c});
    };
    point(head, 0.0);
    for (auto kept = m_points.rbegin(); kept != m_points.rend(); ++kept) {
        if (now - kept->Time > lifetime) break;
        if (glm::length(kept->Position - out.back().Position) < 1e-6f) continue;
        point(kept->Position, now - kept->Time);
    }
}

}  // namespace platform

#pragma once
// Camera-facing strips through a polyline, as trails and lines are drawn:
// each point gets two vertices, half its width to either side, across the
// line and at right angles to the direction towards the camera.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <vector>

namespace platform {

struct RibbonPoint {
    Vector3 Position{0.0f};
    float Width = 0.1f;
    Color Tint = Color::White();
};

struct RibbonVertex {
    Vector3 Position{0.0f};
    Color Tint = Color::White();
    Vector2 Uv{0.0f};
};

// Appends the strip (closed: also from the last point back to the first) as
// triangles. Fewer than two distinct points give nothing.
void AppendRibbon(const std::vector<RibbonPoint>& points, bool closed, const Vector3& cameraPosition,
                  std::vector<RibbonVertex>& vertices, std::vector<std::uint32_t>& indices);

// The positions a trail has left behind, newest first. A new point is kept
// once the object has moved MinVertexDistance from the last kept one; points
// older than the trail's time are dropped.
class TrailHistory {
public:
    static constexpr float c_minVertexDistance = 0.05f;

    void Sample(const Vector3& position, double now, float lifetime);
    void Clear() { m_points.clear(); }
    // Room for `points` kept points, so a trail that grows to them takes no memory while it is drawn.
    void Reserve(std::size_t points) { m_points.reserve(points); }
    bool Empty() const { return m_points.empty(); }

    // The current position first, then the kept points; width runs from start
    // (newest) to end (oldest by the trail's time) and the tint's alpha fades with age.
    std::vector<RibbonPoint> Points(const Vector3& head, double now, float lifetime, float startWidth, float endWidth,
                                    const Color& tint) const;
    // The same into `out` (emptied first), which keeps its capacity from frame to frame.
    void Points(const Vector3& head, double now, float lifetime, float startWidth, float endWidth, const Color& tint,
                std::vector<RibbonPoint>& out) const;

private:
    struct Kept {
        Vector3 Position;
        double Time;
    };
    // Oldest first: a trail keeps about a second of points, so dropping the
    // oldest shifts few, and the storage is reused rather than reallocated.
    std::vector<Kept> m_points;
};

}  // namespace platform

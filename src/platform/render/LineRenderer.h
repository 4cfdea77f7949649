#pragma once
// Draws a polyline through its positions, in its object's local space, with
// a width that runs from the start width at the first position to the end
// width at the last. A looped line also joins the last position to the first.
#include "platform/math/Vector.h"
#include "platform/render/Renderer.h"

#include <cstddef>
#include <vector>

namespace platform {

class LineRenderer : public Renderer {
public:
    using Renderer::Renderer;

    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    // New positions start at the origin; a negative count empties the line.
    void SetPositionCount(int count) { m_positions.resize(count > 0 ? static_cast<std::size_t>(count) : 0u); }
    // Out-of-range indices read the origin and are not written.
    Vector3 GetPosition(int index) const {
        return InRange(index) ? m_positions[static_cast<std::size_t>(index)] : Vector3(0.0f);
    }
    void SetPosition(int index, const Vector3& position) {
        if (InRange(index)) m_positions[static_cast<std::size_t>(index)] = position;
    }
    // Replaces every position; the count becomes the array's length.
    void SetPositions(const Vector3* positions, std::size_t count) { m_positions.assign(positions, positions + count); }
    void SetPositions(const std::vector<Vector3>& positions) { SetPositions(positions.data(), positions.size()); }
    const std::vector<Vector3>& Positions() const { return m_positions; }

    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidths(float start, float end) {
        m_startWidth = start;
        m_endWidth = end;
    }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    bool InRange(int index) const { return index >= 0 && index < PositionCount(); }

    std::vector<Vector3> m_positions;
    bool m_loop = false;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
};

}  // namespace platform

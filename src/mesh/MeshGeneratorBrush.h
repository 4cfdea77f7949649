#pragma once
// Sweeps a cross-section through space into the mesh accumulator. The brush
// keeps the ring twice: the current ring, which the caller moves and turns,
// and the previous ring, where the section stood when the last segment was
// emitted. A segment is the band of quads between the two; a closing is a
// fan that caps the current ring. Typical use: add the section's points, cap
// the start, then move or turn and emit a segment as often as needed, cap
// the end, and build with MeshGenerator. The brush never starts, builds or
// clears the accumulator.
#include "mesh/MeshVertex.h"
#include "platform/math/Vector.h"

#include <vector>

namespace kelno {

class MeshGeneratorBrush {
public:
    // The direction is kept at unit length (zero when it has none).
    MeshGeneratorBrush(bool closed, const platform::Vector3& startingDirection);

    // A closed ring joins its last point to its first when a segment is emitted.
    bool Closed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }

    // Adds the point to both rings; the ring length is fixed once the section is complete.
    void AddPoint(const platform::Vector3& position, const platform::Vector2& uv, const platform::Color& color,
                  const platform::Vector3& normal);
    void SetCurrentToPrev();
    void AddMeshSegment();
    // With front the fan's triangles run (0, i + 1, i + 2), otherwise reversed.
    void AddBrushClosing(bool front = true);

    // Moves change positions only; turns also turn normals and the direction.
    void Move(const platform::Vector3& move);
    void MoveForward(float distance);
    void Rotate(const platform::Quaternion& rotation);
    void Rotate(const platform::Quaternion& rotation, const platform::Vector3& pivot);

    const std::vector<MeshVertex>& Points() const { return m_points; }
    const std::vector<MeshVertex>& PrevPoints() const { return m_prevPoints; }
    const platform::Vector3& CurrentDirection() const { return m_currentDirection; }

private:
    bool m_closed;
    std::vector<MeshVertex> m_points;
    std::vector<MeshVertex> m_prevPoints;
    platform::Vector3 m_currentDirection;
};

}  // namespace kelno

/*
 * Joins the current and previous rings by appending vertices and indices to MeshGenerator's shared
 * lists. Moves and turns touch only the current ring, which opens the gap that the next segment
 * fills; emitting a segment or a cap then closes it again. Both rings must keep the same length,
 * as points are paired by index.
 */
#include "mesh/MeshGeneratorBrush.h"

#include "mesh/MeshGenerator.h"
#include "mesh/MeshMath.h"

namespace kelno {
namespace {

// Neighbouring ring points closer than this make no quad.
constexpr float c_samePlaceSquared = c_directionEpsilon * c_directionEpsilon;

}  // namespace

MeshGeneratorBrush::MeshGeneratorBrush(bool closed, const platform::Vector3& startingDirection)
    : m_closed(closed), m_currentDirection(NormalizeOrZero(startingDirection)) {}

void MeshGeneratorBrush::AddPoint(const platform::Vector3& position, const platform::Vector2& uv,
                                  const platform::Color& color, const platform::Vector3& normal) {
    m_points.emplace_back(position, uv, color, normal);
    m_prevPoints.emplace_back(position, uv, color, normal);
}

void MeshGeneratorBrush::SetCurrentToPrev() {
    for (std::size_t i = 0; i < m_points.size(); ++i) m_prevPoints[i] = m_points[i];
}

// An open ring of 4 points gives 3 quads, a closed one 4, the last joining point 3 to point 0
// through the modulo.
void MeshGeneratorBrush::AddMeshSegment() {
    const std::size_t n = m_points.size();
    if (n >= 2) {
        const std::size_t steps = n - 1 + (m_closed ? 1 : 0);
        for (std::size_t i = 1; i <= steps; ++i) {
            const std::size_t a = (i - 1) % n;
            const std::size_t b = i % n;
            const platform::Vector3 gap = m_points[a].Position - m_points[b].Position;
            // Tested before any vertex is added, because AddQuad joins whichever four vertices
            // came last.
            if (glm::dot(gap, gap) < c_samePlaceSquared) continue;
            MeshGenerator::AddVertex(m_points[a]);
            MeshGenerator::AddVertex(m_points[b]);
            MeshGenerator::AddVertex(m_prevPoints[b]);
            MeshGenerator::AddVertex(m_prevPoints[a]);
            MeshGenerator::AddQuad(false);
        }
    }
    SetCurrentToPrev();
}

// Five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4), which fills a convex section.
void MeshGeneratorBrush::AddBrushClosing(bool front) {
    for (std::size_t i = 0; i + 2 < m_points.size(); ++i) {
        MeshGenerator::AddVertex(m_points[0]);
        MeshGenerator::AddVertex(m_points[i + 1]);
        MeshGenerator::AddVertex(m_points[i + 2]);
        MeshGenerator::AddTriangle(!front);
    }
    SetCurrentToPrev();
}

void MeshGeneratorBrush::Move(const platform::Vector3& move) {
    for (MeshVertex& v : m_points) v.Position += move;
}

void MeshGeneratorBrush::MoveForward(float distance) { Move(m_currentDirection * distance); }

void MeshGeneratorBrush::Rotate(const platform::Quaternion& rotation) { Rotate(rotation, platform::Vector3(0.0f)); }

// Normals are directions, so they turn without the pivot.
void MeshGeneratorBrush::Rotate(const platform::Quaternion& rotation, const platform::Vector3& pivot) {
    for (MeshVertex& v : m_points) {
        v.Position = rotation * (v.Position - pivot) + pivot;
        v.Normal = rotation * v.Normal;
    }
    m_currentDirection = rotation * m_currentDirection;
}

}  // namespace kelno

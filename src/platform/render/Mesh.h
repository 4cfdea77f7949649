#pragma once
// A triangle mesh held as the plain arrays a renderer uploads. Every change
// bumps Version(), so a renderer keeps its GPU copy and re-uploads only when
// the number it saw last has moved.
//
// The arrays are kept consistent so that whatever reads them never indexes
// out of range: a non-empty per-vertex array has one entry per position, and
// every triangle index names a position (and fits the index format). Data that
// would break this is refused with an error line and the mesh keeps what it
// had; callers hand over whole arrays, so nothing is repaired halfway.
//
// Winding: a triangle's front face is the side from which its corners run
// clockwise. In our left-handed space that is the side cross(b - a, c - a)
// points to, which is the normal RecalculateNormals gives it.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Bounds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class eIndexFormat { UInt16, UInt32 };

class Mesh {
public:
    // 0xFFFF is the fixed primitive-restart index of GLES 3.0, so a 16-bit
    // index buffer may only use the values below it.
    static constexpr std::uint32_t c_maxIndex16 = 0xFFFE;

    Mesh() = default;

    eIndexFormat IndexFormat() const { return m_indexFormat; }
    // Refused (false) when switching to 16 bits while an index exceeds c_maxIndex16.
    bool SetIndexFormat(eIndexFormat format);

    std::size_t VertexCount() const { return m_vertices.size(); }

    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    // Also refreshes the bounds. When the count changes, the per-vertex arrays
    // no longer fit and are emptied, and so are the triangles if any of them
    // names a position that is gone; a caller that moves vertices in place
    // keeps everything.
    void SetVertices(std::vector<Vector3> vertices);
    // The same, copying into the mesh's own storage: a caller that rewrites all
    // positions every frame allocates nothing while the count stays the same.
    void ReplaceVertices(const std::vector<Vector3>& vertices);

    // Per-vertex arrays: empty (none), or exactly VertexCount() entries.
    const std::vector<Vector2>& Uv() const { return m_uv; }
    bool SetUv(std::vector<Vector2> uv);
    const std::vector<Color32>& Colors32() const { return m_colors; }
    bool SetColors32(std::vector<Color32> colors);
    const std::vector<Vector3>& Normals() const { return m_normals; }
    bool SetNormals(std::vector<Vector3> normals);
    // xyz the tangent, w the sign of the bitangent: bitangent = cross(normal, tangent) * w.
    const std::vector<Vector4>& Tangents() const { return m_tangents; }
    bool SetTangents(std::vector<Vector4> tangents);

    // Three indices per triangle, in winding order.
    const std::vector<std::uint32_t>& Triangles() const { return m_triangles; }
    std::size_t TriangleCount() const { return m_triangles.size() / 3; }
    bool SetTriangles(const std::vector<int>& indices);

    const Bounds& GetBounds() const { return m_bounds; }
    void RecalculateBounds();
    // Area-weighted average of the normals of the triangles that use each
    // vertex; a vertex that no triangle uses (or only degenerate ones) gets zero.
    void RecalculateNormals();
    // Needs normals and texture coordinates; where the texture coordinates give
    // no direction, the tangent is any unit vector at right angles to the normal.
    bool RecalculateTangents();

    void Clear();

    std::uint64_t Version() const { return m_version; }

private:
    template <class T>
    bool SetPerVertex(std::vector<T>& target, std::vector<T>&& values, const char* what);
    void Changed() { ++m_version; }

    eIndexFormat m_indexFormat = eIndexFormat::UInt16;
    std::vector<Vector3> m_vertices;
    std::vector<Vector2> m_uv;
    std::vector<Color32> m_colors;
    std::vector<Vector3> m_normals;
    std::vector<Vector4> m_tangents;
    std::vector<std::uint32_t> m_triangles;
    Bounds m_bounds;
    std::uint64_t m_version = 0;
};

}  // namespace platform

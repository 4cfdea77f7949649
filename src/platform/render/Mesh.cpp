/*
 * Checks arrays before storing them, and derives bounds, normals and tangents from what is stored.
 * Positions go in first, because the other array setters measure their input against the current
 * vertex count. Tangents come last, since they are built from positions, triangles, normals and
 * texture coordinates. Moving vertices refreshes only the bounds; normals and tangents keep their
 * old values until they are recalculated or set again.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

std::uint32_t MaxIndex(const std::vector<std::uint32_t>& indices) {
    // An empty list gives 0, which passes the 16-bit check; SetVertices tests for emptiness itself
    // before comparing.
    return indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
}

// Any unit vector at right angles to n (n itself unit length or zero).
Vector3 AnyPerpendicular(const Vector3& n) {
    // An axis nearly parallel to n would leave almost nothing after the projection, so y takes
    // over once |n.x| reaches 0.9. A zero n gives back the x axis.
    Vector3 axis = std::fabs(n.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    Vector3 t = axis - n * glm::dot(n, axis);
    return glm::normalize(t);
}

}  // namespace

bool Mesh::SetIndexFormat(eIndexFormat format) {
    if (format == m_indexFormat) return true;
    // Only narrowing can fail: a largest index of 65534 passes, 65535 is refused.
    if (format == eIndexFormat::UInt16 && MaxIndex(m_triangles) > c_maxIndex16) {
        Log::Error("Mesh: index {} does not fit 16-bit indices; the format stays 32-bit", MaxIndex(m_triangles));
        return false;
    }
    m_indexFormat = format;
    Changed();
    return true;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    if (vertices.size() != m_vertices.size()) {
        m_uv.clear();
        m_colors.clear();
        m_normals.clear();
        m_tangents.clear();
        // Going from 8 vertices to 4 keeps triangles whose largest index is 3, but an index of 4
        // drops the whole list.
        if (!m_triangles.empty() && MaxIndex(m_triangles) >= vertices.size()) m_triangles.clear();
    }
    m_vertices = std::move(vertices);
    RecalculateBounds();
    Changed();
}

void Mesh::ReplaceVertices(const std::vector<Vector3>& vertices) {
    if (vertices.size() != m_vertices.size()) {
        SetVertices(vertices);
        return;
    }
    std::copy(vertices.begin(), vertices.end(), m_vertices.begin());
    RecalculateBounds();
    Changed();
}

template <class T>
bool Mesh::SetPerVertex(std::vector<T>& target, std::vector<T>&& values, const char* what) {
    // An empty array is accepted at any vertex count and removes the attribute.
    if (!values.empty() && values.size() != m_vertices.size()) {
        Log::Error("Mesh: {} {} for {} vertices; ignored", values.size(), what, m_vertices.size());
        return false;
    }
    target = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetUv(std::vector<Vector2> uv) { return SetPerVertex(m_uv, std::move(uv), "texture coordinates"); }

bool Mesh::SetColors32(std::vector<Color32> colors) { return SetPerVertex(m_colors, std::move(colors), "colours"); }

bool Mesh::SetNormals(std::vector<Vector3> normals) { return SetPerVertex(m_normals, std::move(normals), "normals"); }

bool Mesh::SetTangents(std::vector<Vector4> tangents) {
    return SetPerVertex(m_tangents, std::move(tangents), "tangents");
}

bool Mesh::SetTriangles(const std::vector<int>& indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh: {} triangle indices is not a whole number of triangles; ignored", indices.size());
        return false;
    }
    const std::int64_t count = static_cast<std::int64_t>(m_vertices.size());
    // Every index is checked before the assignment below, so a bad one late in the list leaves the
    // old triangles whole.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int index = indices[i];
        if (index < 0 || index >= count) {
            Log::Error("Mesh: triangle index {} at {} is outside the {} vertices; ignored", index, i, count);
            return false;
        }
        if (m_indexFormat == eIndexFormat::UInt16 && static_cast<std::uint32_t>(index) > c_maxIndex16) {
            Log::Error("Mesh: triangle index {} does not fit 16-bit indices; ignored", index);
            return false;
        }
    }
    m_triangles.assign(indices.begin(), indices.end());
    Changed();
    return true;
}

// Does not move the version itself; SetVertices and ReplaceVertices do that after calling it.
void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds{};
        return;
    }
    Vector3 min = m_vertices.front();
    Vector3 max = min;
    for (const Vector3& v : m_vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    m_bounds = Bounds::FromMinMax(min, max);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(m_vertices.size(), Vector3(0.0f));
    // Writing the test as t + 2 < size avoids the unsigned wrap that size - 2 would give on an
    // empty list.
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const std::uint32_t a = m_triangles[t], b = m_triangles[t + 1], c = m_triangles[t + 2];
        // Unnormalised: its length is twice the area, which weights the average.
        const Vector3 face = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) {
        const float length = glm::length(n);
        // Degenerate triangles can sum to zero length, and dividing by that would give NaN.
        n = length > 1e-20f ? n / length : Vector3(0.0f);
    }
    m_normals = std::move(normals);
    Changed();
}

bool Mesh::RecalculateTangents() {
    if (m_normals.size() != m_vertices.size() || m_uv.size() != m_vertices.size()) {
        Log::Error("Mesh: tangents need normals and texture coordinates for every vertex");
        return false;
    }
    const std::size_t count = m_vertices.size();
    std::vector<Vector3> sDir(count, Vector3(0.0f));
    std::vector<Vector3> tDir(count, Vector3(0.0f));
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const std::uint32_t a = m_triangles[t], b = m_triangles[t + 1], c = m_triangles[t + 2];
        const Vector3 e1 = m_vertices[b] - m_vertices[a];
        const Vector3 e2 = m_vertices[c] - m_vertices[a];
        const Vector2 d1 = m_uv[b] - m_uv[a];
        const Vector2 d2 = m_uv[c] - m_uv[a];
        // Solves e1 = s * d1.x + u * d1.y and e2 = s * d2.x + u * d2.y for the directions in which
        // the texture's x and y grow. With d1 = (1, 0) and d2 = (0, 1), det is 1, s is e1 and u is
        // e2.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-12f) continue;  // the texture gives this triangle no direction
        const float r = 1.0f / det;
        const Vector3 s = (e1 * d2.y - e2 * d1.y) * r;
        const Vector3 u = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t i : {a, b, c}) {
            sDir[i] += s;
            tDir[i] += u;
        }
    }
    std::vector<Vector4> tangents(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& n = m_normals[i];
        // Removes the part along the normal, as the averaged direction need not lie at right
        // angles to it.
        Vector3 tangent = sDir[i] - n * glm::dot(n, sDir[i]);
        const float length = glm::length(tangent);
        tangent = length > 1e-12f ? tangent / length : AnyPerpendicular(n);
        // Mirrored texture coordinates turn the bitangent round and give -1; a vertex with no
        // direction gathered gets 1.
        const float w = glm::dot(glm::cross(n, tangent), tDir[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Vector4(tangent, w);
    }
    m_tangents = std::move(tangents);
    Changed();
    return true;
}

// The index format stays as it was set, and the version moves even if the mesh was already empty.
void Mesh::Clear() {
    m_vertices.clear();
    m_uv.clear();
    m_colors.clear();
    m_normals.clear();
    m_tangents.clear();
    m_triangles.clear();
    m_bounds = Bounds{};
    Changed();
}

}  // namespace platform

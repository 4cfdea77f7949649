/*
 * Generates a cube, a sphere and a flat square, each one unit across and centred on the origin.
 * Each generator fills positions, normals and texture coordinates in step, so one index names the
 * same vertex in all three. FaceOutwards then settles the winding, and Build hands the arrays to a
 * new Mesh.
 */
#include "platform/render/MeshPrimitives.h"

#include "platform/math/Mathf.h"

#include <cmath>
#include <vector>

namespace platform {
namespace {

// Orders each triangle so its front (the side its normal faces) looks away from the centre.
void FaceOutwards(const std::vector<Vector3>& vertices, std::vector<int>& triangles, const Vector3& outwardHint,
                  bool useHint) {
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3& a = vertices[static_cast<size_t>(triangles[t])];
        const Vector3& b = vertices[static_cast<size_t>(triangles[t + 1])];
        const Vector3& c = vertices[static_cast<size_t>(triangles[t + 2])];
        // The corner sum points from the origin through the triangle's middle, which suits a
        // convex shape around the origin. A flat shape through the origin needs the hint, because
        // there the dot product would be 0.
        const Vector3 outward = useHint ? outwardHint : (a + b + c);
        // Swapping two corners negates the cross product and so turns the front round.
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(triangles[t + 1], triangles[t + 2]);
    }
}

std::shared_ptr<Mesh> Build(std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector2> uv,
                            const std::vector<int>& triangles) {
    auto mesh = std::make_shared<Mesh>();
    // The format must be widened before SetTriangles, which refuses indices too large for 16 bits;
    // vertices precede the arrays checked against their count.
    if (vertices.size() > Mesh::c_maxIndex16) mesh->SetIndexFormat(eIndexFormat::UInt32);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(triangles);
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MakeCube() {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // u must not be parallel to n, or the cross product vanishes. For n = (1, 0, 0), u is +y
        // and v is -z, so corner (-1, -1) lands at (0.5, -0.5, 0.5) with texture coordinate (0,
        // 0).
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 v = glm::cross(u, n);
        // Faces share no vertices, since each needs its own normal: 24 in all.
        const int base = static_cast<int>(vertices.size());
        const Vector2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const Vector2& c : corners) {
            vertices.push_back(n * 0.5f + u * (c.x * 0.5f) + v * (c.y * 0.5f));
            normals.push_back(n);
            uv.push_back(c * 0.5f + Vector2(0.5f));
        }
        std::vector<int> face = {base, base + 1, base + 2, base, base + 2, base + 3};
        FaceOutwards(vertices, face, n, true);
        triangles.insert(triangles.end(), face.begin(), face.end());
    }
    return Build(std::move(vertices), std::move(normals), std::move(uv), triangles);
}

std::shared_ptr<Mesh> MakeSphere(int rings, int segments) {
    // Fewer rings or segments would enclose no volume, and 0 would divide by zero below.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    for (int r = 0; r <= rings; ++r) {
        const float polar = c_pi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's positions with texture x at 1 instead of 0, so
        // the texture closes at the seam.
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = 2.0f * c_pi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n(std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth));
            vertices.push_back(n * 0.5f);
            normals.push_back(n);
            uv.push_back({static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    std::vector<int> triangles;
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // At the poles a whole row falls on one point, so one triangle of each quad there has
            // no area and is left out. With 2 rings and 3 segments, 6 triangles remain.
            if (r > 0) triangles.insert(triangles.end(), {a, b, c});
            if (r < rings - 1) triangles.insert(triangles.end(), {b, d, c});
        }
    }
    FaceOutwards(vertices, triangles, Vector3(0.0f), false);
    return Build(std::move(vertices), std::move(normals), std::move(uv), triangles);
}

std::shared_ptr<Mesh> MakePlane() {
    std::vector<Vector3> vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    std::vector<Vector3> normals(4, Vector3(0, 1, 0));
    std::vector<Vector2> uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
    FaceOutwards(vertices, triangles, Vector3(0, 1, 0), true);
    return Build(std::move(vertices), std::move(normals), std::move(uv), triangles);
}

}  // namespace platform

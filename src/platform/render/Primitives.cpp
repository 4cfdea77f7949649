#include "platform/render/Primitives.h"

#include "platform/math/Mathf.h"

#include <cmath>
#include <vector>

namespace platform {
namespace {

struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(const Vector3& p, const Vector3& n, const Vector2& t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(positions.size()) - 1;
    }
    // Winds the triangle so its front faces along the vertices' normals.
    void Triangle(int a, int b, int c) {
        const auto at = [](const std::vector<Vector3>& values, int i) { return values[static_cast<std::size_t>(i)]; };
        const Vector3 face = glm::cross(at(positions, b) - at(positions, a), at(positions, c) - at(positions, a));
        const Vector3 outward = at(normals, a) + at(normals, b) + at(normals, c);
        if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    std::shared_ptr<Mesh> Build() {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetIndexFormat(positions.size() > Mesh::c_maxIndex16 ? eIndexFormat::UInt32 : eIndexFormat::UInt16);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUv(std::move(uv));
        mesh->SetTriangles(triangles);
        mesh->RecalculateTangents();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> Primitives::Cube(unsigned faces) {
    Builder b;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            // Matches eCubeFace: -y is axis 1 with a negative sign, so bit 3, eCubeBottom.
            const unsigned face = 1u << (2 * axis + (sign > 0.0f ? 0 : 1));
            if (!(faces & face)) continue;
            const Vector3 n = axes[axis] * sign;
            // The other two axes span the face. For +x, u runs along y and v along z, so p0 is
            // (0.5, -0.5, -0.5). Both signs share u and v, and Triangle corrects the winding on
            // the side where it comes out reversed.
            const Vector3 u = axes[(axis + 1) % 3] * 0.5f;
            const Vector3 v = axes[(axis + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            int p0 = b.Add(c - u - v, n, {0, 0});
            int p1 = b.Add(c + u - v, n, {1, 0});
            int p2 = b.Add(c + u + v, n, {1, 1});
            int p3 = b.Add(c - u + v, n, {0, 1});
            b.Triangle(p0, p1, p2);
            b.Triangle(p0, p2, p3);
        }
    }
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Sphere(int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float polar = c_pi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = 2.0f * c_pi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n(std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth));
            b.Add(n * 0.5f, n,
                  {static_cast<float>(s) / static_cast<float>(segments),
                   1.0f - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s, c = (r + 1) * row + s;
            if (r != 0) b.Triangle(a, a + 1, c);
            if (r != rings - 1) b.Triangle(a + 1, c + 1, c);
        }
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Ring(float radius, float tube, int segments, int sides) {
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    Builder b;
    for (int s = 0; s <= segments; ++s) {
        const float around = 2.0f * c_pi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 out(std::sin(around), 0.0f, std::cos(around));
        for (int k = 0; k <= sides; ++k) {
            const float turn = 2.0f * c_pi * static_cast<float>(k) / static_cast<float>(sides);
            const Vector3 n = out * std::cos(turn) + Vector3(0, 1, 0) * std::sin(turn);
            b.Add(out * radius + n * tube, n,
                  {static_cast<float>(s) / static_cast<float>(segments),
                   static_cast<float>(k) / static_cast<float>(sides)});
        }
    }
    const int row = sides + 1;
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const int a = s * row + k, c = (s + 1) * row + k;
            b.Triangle(a, c, c + 1);
            b.Triangle(a, c + 1, a + 1);
        }
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Quad() {
    Builder b;
    const Vector3 n(0, 0, -1);
    int p0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    int p1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    int p2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    int p3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    // The corners as listed have a cross product along +z, against the normal, so Triangle stores
    // p0, p2, p1.
    b.Triangle(p0, p1, p2);
    b.Triangle(p0, p2, p3);
    return b.Build();
}

}  // namespace platform

#include "mesh/MeshDemo.h"

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelno {
namespace {

const platform::Mesh& MeshOf(platform::SceneObject& object) {
    return *object.GetComponent<platform::MeshFilter>()->SharedMesh();
}

// Volume enclosed by a closed mesh, positive when its faces front outwards
// (front faces wind clockwise seen from outside: outward normal cross(b - a, c - a)).
float SignedVolume(const platform::Mesh& mesh) {
    double volume = 0.0;
    const auto& t = mesh.Triangles();
    const auto& v = mesh.Vertices();
    for (std::size_t k = 0; k < t.size(); k += 3) volume += glm::dot(v[t[k]], glm::cross(v[t[k + 1]], v[t[k + 2]]));
    return float(volume / 6.0);
}

TEST(MeshDemo, TubeIsAClosedSolidFacingOutwards) {
    platform::Scene scene;
    platform::ScopedLogCapture capture;
    MeshDemoObjects demo = MeshDemo::Build(scene);
    EXPECT_TRUE(capture.Sink().Texts(platform::eLogLevel::Error).empty());

    const platform::Mesh& tube = MeshOf(demo.Tube);
    constexpr int n = MeshDemo::c_ringPoints;
    EXPECT_EQ(demo.Tube.Name(), "Tube");
    EXPECT_EQ(tube.VertexCount(), std::size_t(2 * (n - 2) * 3 + MeshDemo::c_segments * n * 4));
    EXPECT_EQ(tube.Normals().size(), tube.VertexCount());

    // A section swept about its centre keeps its area times the path length.
    const float section = 0.5f * n * MeshDemo::c_radius * MeshDemo::c_radius * std::sin(2.0f * platform::c_pi / n);
    const float expected = section * MeshDemo::c_segments * MeshDemo::c_step;
    EXPECT_NEAR(SignedVolume(tube), expected, expected * 0.02f);

    // The path turns right, then up: it ends right of and above where it began.
    EXPECT_GT(tube.GetBounds().Max().x, 2.0f);
    EXPECT_GT(tube.GetBounds().Max().y, 2.0f);
}

// A texture on the tube neither streaks (a band whose corners share a v) nor
// runs back across a seam (a band from u = 11/12 to 0).
TEST(MeshDemo, TubeTextureCoordinatesWrapRoundAndRunAlong) {
    platform::Scene scene;
    MeshDemoObjects demo = MeshDemo::Build(scene);
    const platform::Mesh& tube = MeshOf(demo.Tube);
    const auto& uv = tube.Uv();
    ASSERT_EQ(uv.size(), tube.VertexCount());
    const auto& t = tube.Triangles();
    float longest = 0.0f;
    int flat = 0;
    // The caps' triangles come first and last, the picture laid flat on them; the bands lie between.
    const std::size_t cap = 3 * (MeshDemo::c_ringPoints - 2);
    for (std::size_t k = 0; k < t.size(); k += 3) {
        const platform::Vector2 a = uv[t[k]], b = uv[t[k + 1]], c = uv[t[k + 2]];
        const bool band = k >= cap && k < t.size() - cap;
        for (const auto& [p, q] : {std::pair{a, b}, {b, c}, {c, a}}) {
            if (!band) continue;
            EXPECT_LE(std::abs(p.x - q.x), 1.0f / MeshDemo::c_ringPoints + 1e-5f) << "a texture jumps across a seam";
            longest = std::max(longest, std::max(p.y, q.y));
        }
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-7f) ++flat;
    }
    EXPECT_EQ(flat, 0) << "triangles whose texture is one line";
    // v runs the tube's length in units of its circumference.
    const float circumference = 2.0f * platform::c_pi * MeshDemo::c_radius;
    EXPECT_NEAR(longest, MeshDemo::c_segments * MeshDemo::c_step / circumference, 1e-4f);
}

TEST(MeshDemo, FrameIsAFullFramedQuad) {
    platform::Scene scene;
    MeshDemoObjects demo = MeshDemo::Build(scene);
    const platform::Mesh& frame = MeshOf(demo.Frame);
    EXPECT_EQ(frame.VertexCount(), 36u);
    EXPECT_EQ(frame.Triangles().size(), 54u);
    EXPECT_EQ(frame.Colors32().size(), 36u);
    EXPECT_EQ(demo.Frame.GetComponent<platform::MeshRenderer>()->SharedMaterial(),
              demo.Tube.GetComponent<platform::MeshRenderer>()->SharedMaterial());
    EXPECT_EQ(scene.RootCount(), 2);
}

}  // namespace
}  // namespace kelno

#include "mesh/MeshDemo.h"

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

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

#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/Primitives.h"
#include "platform/render/Projection.h"

#include "VectorAssert.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class ProjectionTest : public ::testing::Test {
protected:
    // The camera lives in m_scene, which therefore has to be declared, and so built, before
    // m_camera.
    ProjectionTest() : m_camera(m_scene.CreateObject("Main Camera").AddComponent<Camera>()) {
        m_camera.SetFieldOfView(90.0f);
        m_camera.SetClipPlanes(1.0f, 100.0f);
    }
    CameraMatrices Matrices() const { return MatricesFor(m_camera, m_screen.x / m_screen.y); }

    Scene m_scene;
    Camera& m_camera;
    Vector2 m_screen{200.0f, 100.0f};
};

TEST_F(ProjectionTest, ForwardIsIntoTheScreenRightIsRightUpIsUp) {
    const CameraMatrices m = Matrices();
    EXPECT_TRUE(VectorNear(WorldToScreenPoint(m, {0, 0, 5}, m_screen), Vector3(100, 50, 5), 1e-3f));
    // 90 degrees vertical: at distance 5 the top edge is 5 up; the aspect widens x.
    EXPECT_TRUE(VectorNear(WorldToScreenPoint(m, {0, 5, 5}, m_screen), Vector3(100, 100, 5), 1e-3f));
    // At distance 5 half the height is 5 * tan(45°) = 5, and the aspect of 2 makes half the width
    // 10, so x = 10 lands on the right edge.
    EXPECT_TRUE(VectorNear(WorldToScreenPoint(m, {10, 0, 5}, m_screen), Vector3(200, 50, 5), 1e-3f));
    EXPECT_TRUE(VectorNear(WorldToScreenPoint(m, {-5, -2.5f, 5}, m_screen), Vector3(50, 25, 5), 1e-3f));
}

TEST_F(ProjectionTest, ClipPlanesMapToTheEndsOfGlDepth) {
    const CameraMatrices m = Matrices();
    for (auto [z, ndc] : {std::pair{1.0f, -1.0f}, std::pair{100.0f, 1.0f}}) {
        const Vector4 clip = m.ViewProjection * Vector4(0, 0, z, 1);
        EXPECT_NEAR(clip.z / clip.w, ndc, 1e-5f) << "z = " << z;
        // A point in front of the camera needs a positive w, otherwise the divide would mirror it.
        EXPECT_GT(clip.w, 0.0f);
    }
}

TEST_F(ProjectionTest, FollowsTheCameraPoseAndIgnoresItsScale) {
    Transform& pose = m_camera.GetTransform();
    pose.SetPosition({0, 0, -10});
    pose.LookAt({10, 0, 0});  // turned 45 degrees to the right
    // If the scale reached the view matrix, the distance checked below would no longer be the true
    // one.
    pose.SetLocalScale({3, 3, 3});
    const CameraMatrices m = Matrices();
    // From (0, 0, -10) to (10, 0, 0) is an offset of (10, 0, 10), whose length is the square root
    // of 200.
    EXPECT_TRUE(VectorNear(WorldToScreenPoint(m, {10, 0, 0}, m_screen), Vector3(100, 50, std::sqrt(200.0f)), 1e-3f));
    EXPECT_TRUE(VectorNear(m.Forward, glm::normalize(Vector3(1, 0, 1)), 1e-5f));
    const Vector3 pixel(37, 81, 12.5f);
    EXPECT_TRUE(VectorNear(WorldToScreenPoint(m, ScreenToWorldPoint(m, pixel, m_screen), m_screen), pixel, 1e-3f));
}

// Front faces run clockwise seen from the front; the projection must keep
// them clockwise on screen, which is what GL_CW culling relies on.
TEST_F(ProjectionTest, FrontFacesStayClockwiseOnScreen) {
    m_camera.GetTransform().SetPosition({1.2f, 1.5f, -4});
    const CameraMatrices m = Matrices();
    auto cube = Primitives::Cube();
    int front = 0, back = 0;
    for (size_t t = 0; t < cube->Triangles().size(); t += 3) {
        Vector3 p[3];
        for (size_t k = 0; k < 3; ++k) {
            const auto corner = static_cast<size_t>(cube->Triangles()[t + k]);
            p[k] = WorldToScreenPoint(m, cube->Vertices()[corner], m_screen);
        }
        // Signed area in a y-up screen: negative means clockwise.
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        const Vector3 normal = cube->Normals()[cube->Triangles()[t]];
        const bool facesCamera = glm::dot(normal, m.Position - cube->Vertices()[cube->Triangles()[t]]) > 0.0f;
        if (facesCamera) {
            EXPECT_LT(area, 0.0f) << "triangle " << t / 3;
            ++front;
        } else {
            EXPECT_GT(area, 0.0f) << "triangle " << t / 3;
            ++back;
        }
    }
    EXPECT_EQ(front, 6);  // the -z, +x and +y faces, two triangles each
    EXPECT_EQ(back, 6);
}

TEST(PerspectiveMatrix, DegenerateSettingsStayFinite) {
    // The first set has zero for aspect and depth range, which the usual formula divides by. The
    // second has an angle beyond 180 degrees, a negative aspect and a far plane nearer than the
    // near one.
    for (const Matrix4& m : {PerspectiveMatrix(0.0f, 0.0f, 0.0f, 0.0f), PerspectiveMatrix(500.0f, -1.0f, 5.0f, 1.0f)})
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
}

}  // namespace
}  // namespace platform

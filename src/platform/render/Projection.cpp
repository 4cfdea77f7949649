/*
 * Builds a camera's view and projection matrices and uses them to carry points between world and
 * screen. MatricesFor gathers them once, and both point functions work from that result without
 * touching the camera again.
 */
#include "platform/render/Projection.h"

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

Matrix4 ViewMatrix(const Transform& camera) {
    // Rotation applies first, then the move; scale is left out so that it cannot stretch the view.
    const Matrix4 pose = glm::translate(Matrix4(1.0f), camera.Position()) * glm::mat4_cast(camera.Rotation());
    return glm::inverse(pose);
}

Matrix4 PerspectiveMatrix(float fieldOfView, float aspect, float nearClip, float farClip) {
    // Guard the degenerate settings a resize to zero or an editor slip can give.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * c_deg2Rad;
    const float near = std::max(nearClip, 1e-4f);
    // Keeps the depth range above zero: near 0.1 with far 0.05 gives far 0.1001.
    const float far = std::max(farClip, near * 1.001f);
    return glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, near, far);
}

CameraMatrices MatricesFor(const Camera& camera, float aspect) {
    CameraMatrices m;
    const Transform& pose = camera.GetTransform();
    m.View = ViewMatrix(pose);
    m.Projection = PerspectiveMatrix(camera.FieldOfView(), aspect, camera.NearClip(), camera.FarClip());
    m.ViewProjection = m.Projection * m.View;
    m.Position = pose.Position();
    m.Forward = pose.Forward();
    return m;
}

Vector3 WorldToScreenPoint(const CameraMatrices& camera, const Vector3& world, const Vector2& screenSize) {
    const Vector4 clip = camera.ViewProjection * Vector4(world, 1.0f);
    // Negative behind the camera, where x and y come out mirrored, so check z before using them.
    const float depth = (camera.View * Vector4(world, 1.0f)).z;
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    const Vector2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, depth};
}

Vector3 ScreenToWorldPoint(const CameraMatrices& camera, const Vector3& screen, const Vector2& screenSize) {
    // Needs a screen size other than 0. With a 90 degree view, the top edge at distance 5 lies 5
    // units up.
    const Vector2 ndc(screen.x / screenSize.x * 2.0f - 1.0f, screen.y / screenSize.y * 2.0f - 1.0f);
    // In camera space a pixel's ray is (ndc.x / P00, ndc.y / P11, 1) scaled by depth.
    const Vector3 local(ndc.x / camera.Projection[0][0] * screen.z, ndc.y / camera.Projection[1][1] * screen.z,
                        screen.z);
    return Vector3(glm::inverse(camera.View) * Vector4(local, 1.0f));
}

}  // namespace platform

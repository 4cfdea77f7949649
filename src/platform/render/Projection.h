#pragma once
// The camera matrices of our left-handed space (+x right, +y up, +z forward)
// in the clip space of OpenGL: x right, y up, z from -1 at the near plane to
// +1 at the far plane. No axis is mirrored on the way, so a triangle whose
// corners run clockwise seen from the camera still runs clockwise on screen
// (front faces are the clockwise ones).
//
// Screen points are in pixels from the lower-left corner, +y up, like the
// UI's rectangles; z is the distance along the camera's forward axis.
#include "platform/math/Vector.h"

namespace platform {

class Camera;
class Transform;

// World to camera space: the inverse of the camera object's position and
// rotation (its scale plays no part, as for any camera).
Matrix4 ViewMatrix(const Transform& camera);
// Vertical field of view in degrees; aspect is width over height.
Matrix4 PerspectiveMatrix(float fieldOfView, float aspect, float nearClip, float farClip);

struct CameraMatrices {
    Matrix4 View{1.0f};
    Matrix4 Projection{1.0f};
    Matrix4 ViewProjection{1.0f};
    Vector3 Position{0.0f};
    Vector3 Forward{0.0f, 0.0f, 1.0f};
};

CameraMatrices MatricesFor(const Camera& camera, float aspect);

Vector3 WorldToScreenPoint(const CameraMatrices& camera, const Vector3& world, const Vector2& screenSize);
// The world point at distance screen.z in front of the camera under the pixel (screen.x, screen.y).
Vector3 ScreenToWorldPoint(const CameraMatrices& camera, const Vector3& screen, const Vector2& screenSize);

}  // namespace platform

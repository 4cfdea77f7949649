/*
 * Turns local position, rotation and scale into world values by following the parents, and
 * converts world values back to local ones when they are set. Setters store the local value and
 * call Touch, which takes a new stamp from the scene's clock. LocalToWorld compares the stamps up
 * the chain to decide whether its kept matrix still holds.
 */
#include "platform/core/Transform.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Rotation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

Transform* Transform::Parent() const {
    SceneObject* parent = m_owner->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

// Scale applies first, then rotation, then translation. With scale 2, a quarter turn about z and
// position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

// Stamps this transform alone; descendants notice the newer stamp when their own matrix is next
// asked for.
void Transform::Touch() {
    Scene& scene = m_owner->GetScene();
    m_stamp = scene.AdvanceTransformClock();
    if (m_watched && !m_logged) scene.LogMoved(*this);
}

Matrix4 Transform::LocalToWorld() const {
    const Transform* parent = Parent();
    std::uint64_t newest = m_stamp;
    for (const Transform* up = parent; up; up = up->Parent()) newest = std::max(newest, up->m_stamp);
    // A matrix kept at clock 7 goes stale once a parent takes stamp 8. The test for 0 stops a
    // matrix that was never worked out from being returned.
    if (m_worldStamp != 0 && newest <= m_worldStamp) return m_world;
    m_world = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
    m_worldStamp = m_owner->GetScene().TransformClock();
    return m_world;
}

// Needs a nonzero scale on every axis up the chain, otherwise there is no inverse.
Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = Parent();
    m_localPosition = parent ? parent->InverseTransformPoint(world) : world;
    Touch();
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* parent = Parent();
    // For a parent turned 90 degrees and a world turn of 120 about the same axis, 30 is stored.
    // Normalizing keeps rounding errors from building up.
    m_localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * world) : world;
    Touch();
}

// Multiplies axis by axis and ignores rotations between the levels.
Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * m_localScale : m_localScale;
}

Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }
Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(LocalToWorld() * Vector4(local, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocal() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 forward = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (glm::dot(forward, forward) < 1e-12f) return;
    SetRotation(LookRotation(forward, worldUp));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion turn = AngleAxis(degrees, axis);
    // Turns the offset from the point: about (1, 0, 0), half a turn around y takes (3, 0, 0) to
    // (-1, 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(glm::normalize(turn * Rotation()));
}

}  // namespace platform

#pragma once
// Position, rotation and scale of a scene object relative to its parent. World
// values are derived from the parent chain on demand: hierarchies here are
// shallow, and nothing has to be kept in sync when a parent moves.
#include "platform/math/Vector.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}

    SceneObject& Owner() const { return *m_owner; }
    Transform* Parent() const;

    const Vector3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p) { m_localPosition = p; }
    const Quaternion& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) { m_localRotation = q; }
    const Vector3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s) { m_localScale = s; }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    // The scale along each axis once every parent's scale is applied (no shear).
    Vector3 LossyScale() const;

    Vector3 Right() const;
    Vector3 Up() const;
    Vector3 Forward() const;

    Matrix4 LocalMatrix() const;
    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Turns the object so its forward axis points at the target, its up axis towards worldUp.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));
    // Moves and turns the object about a world point and axis.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

private:
    SceneObject* m_owner;
    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_localScale{1.0f};
};

}  // namespace platform

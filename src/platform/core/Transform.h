#pragma once
// Position, rotation and scale of a scene object relative to its parent. World
// values are derived from the parent chain on demand: hierarchies here are
// shallow, and nothing has to be kept in sync when a parent moves.
//
// LocalToWorld (and what is built on it) keeps its last matrix: every change
// of a transform, and every move to another parent, takes a new stamp from
// the scene's clock, and the kept matrix stands while no transform up the
// chain has a stamp newer than it. A long track's static platforms then cost
// a walk of stamps, not a product of matrices, each time they are placed.
#include "platform/math/Vector.h"

#include <cstdint>

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}

    SceneObject& Owner() const { return *m_owner; }
    Transform* Parent() const;

    const Vector3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p) {
        m_localPosition = p;
        Touch();
    }
    const Quaternion& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        m_localRotation = q;
        Touch();
    }
    const Vector3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s) {
        m_localScale = s;
        Touch();
    }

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
    friend class Scene;
    // A change here (or of the parent): the kept world matrices below go stale.
    void Touch();

    SceneObject* m_owner;
    bool m_watched = false;  // changes are logged in the scene (Scene::WatchTransform)
    bool m_logged = false;   // in that log now
    std::uint64_t m_stamp = 0;
    mutable std::uint64_t m_worldStamp = 0;  // the clock when m_world was worked out; 0: never
    mutable Matrix4 m_world{1.0f};
    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_localScale{1.0f};
};

}  // namespace platform

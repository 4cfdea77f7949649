#include "platform/physics/Physics.h"

#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

void BoxCollider::OnCreate() { GetScene().Service<Physics>().Add(*this); }
void BoxCollider::OnDestroy() { GetScene().Service<Physics>().Remove(*this); }

void Physics::Add(BoxCollider& collider) { m_colliders.emplace_back(&collider); }

void Physics::Remove(BoxCollider& collider) {
    m_colliders.erase(
        std::remove_if(m_colliders.begin(), m_colliders.end(),
                       [&collider](const Ref<BoxCollider>& ref) { return !ref || ref.Get() == &collider; }),
        m_colliders.end());
}

namespace {

// Slab test in the box's local space: returns the parameter along the ray at
// which it enters the box's surface. A ray that starts inside a box never
// crosses its surface inwards, so it does not hit that box: a landing check
// cast from just below a platform's top must not find that platform.
std::optional<float> IntersectBox(const Vector3& origin, const Vector3& direction, const Vector3& low,
                                  const Vector3& high) {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return std::nullopt;
            continue;
        }
        float t1 = (low[axis] - origin[axis]) / direction[axis];
        float t2 = (high[axis] - origin[axis]) / direction[axis];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
        if (enter > exit) return std::nullopt;
    }
    if (enter < 0.0f) return std::nullopt;  // inside the box, or the box is behind the ray
    return enter;
}

// True when the box (centre and half size in the space the matrix places)
// lies wholly away from the segment: its bounding sphere does not reach it.
// NaNs make it false, leaving the exact test to decide.
bool FarFromSegment(const Matrix4& toWorld, const Vector3& center, const Vector3& half, const Vector3& origin,
                    const Vector3& unit, float length) {
    const Vector3 middle(toWorld * Vector4(center, 1.0f));
    const float scale = std::sqrt(std::max({glm::dot(Vector3(toWorld[0]), Vector3(toWorld[0])),
                                            glm::dot(Vector3(toWorld[1]), Vector3(toWorld[1])),
                                            glm::dot(Vector3(toWorld[2]), Vector3(toWorld[2]))}));
    const float radius = glm::length(half) * scale * 1.001f + 1e-4f;
    const float along = std::clamp(glm::dot(middle - origin, unit), 0.0f, length);
    return glm::length(origin + unit * along - middle) > radius;
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float length) const {
    const float directionLength = glm::length(direction);
    if (directionLength < 1e-12f || !(length >= 0.0f)) return std::nullopt;
    const Vector3 unit = direction / directionLength;
    std::optional<RaycastHit> best;
    for (const auto& ref : m_colliders) {
        BoxCollider* collider = ref.Get();
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        Transform& transform = collider->GetTransform();
        const Matrix4 toWorld = transform.LocalToWorld();
        const Vector3 half = collider->Size() * 0.5f;
        // Most boxes of a long track are nowhere near the ray: a sphere around
        // the box rules them out before the matrix is inverted.
        if (FarFromSegment(toWorld, collider->Center(), glm::abs(half), origin, unit, length)) continue;
        const Matrix4 toLocal = glm::inverse(toWorld);
        const Vector3 localOrigin = Vector3(toLocal * Vector4(origin, 1.0f));
        const Vector3 localDirection = Vector3(toLocal * Vector4(unit, 0.0f));
        auto enter = IntersectBox(localOrigin, localDirection, collider->Center() - glm::abs(half),
                                  collider->Center() + glm::abs(half));
        if (!enter) continue;
        const Vector3 point = Vector3(toWorld * Vector4(localOrigin + localDirection * *enter, 1.0f));
        const float distance = glm::length(point - origin);
        if (distance > length) continue;
        if (!best || distance < best->Distance)
            best = RaycastHit{point, distance, collider, &transform, &collider->Owner()};
    }
    return best;
}

}  // namespace platform

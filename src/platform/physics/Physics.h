#pragma once
// Ray casts against the scene's box colliders.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Vector.h"

#include <optional>
#include <vector>

namespace platform {

class BoxCollider;
class Transform;

struct RaycastHit {
    Vector3 Point;
    float Distance;
    BoxCollider* Collider;
    Transform* HitTransform;  // the transform of the collider's object
    SceneObject* Object;      // the collider's object
};

class Physics : public SceneService {
public:
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);

    // The nearest hit along the ray within `length`, from colliders on active
    // objects. Only surfaces the ray enters count: a ray that starts inside a
    // box does not hit that box.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float length) const;

private:
    std::vector<Ref<BoxCollider>> m_colliders;
};

}  // namespace platform

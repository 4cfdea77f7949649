#pragma once
// A part of a scene object: renderers, colliders, behaviours. The object owns
// its components; everyone else holds a Ref.
#include "platform/core/Object.h"

namespace platform {

class SceneObject;
class Transform;
class Scene;

class Component : public Object {
public:
    SceneObject& Owner() const { return *m_owner; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

private:
    friend class SceneObject;
    SceneObject* m_owner = nullptr;
};

}  // namespace platform

#pragma once
// A part of a scene object: renderers, colliders, behaviours. The object owns
// its components; everyone else holds a Ref.
#include "platform/core/Object.h"

namespace platform {

class SceneObject;
class Transform;
class Scene;
class FieldList;

class Component : public Object {
public:
    SceneObject& Owner() const { return *m_owner; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    // Describes the component's fields for the inspector and the field dump
    // (platform/inspect/FieldList.h); a subclass adds its base's first.
    virtual void DescribeFields(FieldList& fields) { (void)fields; }

private:
    friend class SceneObject;
    SceneObject* m_owner = nullptr;
};

}  // namespace platform

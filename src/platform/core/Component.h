#pragma once
// A part of a scene object: renderers, colliders, behaviours. The object owns
// its components; everyone else holds a Ref.
//
// OnAttach runs once the component is on its object (Owner() is set), OnDetach
// once when its object is destroyed, before handles to it go empty. Kinds that
// a per-scene service keeps a list of (the drawables of RenderWorld) register
// and unregister there, whatever the object's activity: the service's users
// skip inactive objects themselves.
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

protected:
    virtual void OnAttach() {}
    virtual void OnDetach() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* m_owner = nullptr;
};

}  // namespace platform

/*
 * Clones objects from templates, sets each one at its own step, and later switches them on or off
 * by a value. Build hands the finished list to its caller, which keeps it and passes it back to
 * Show; nothing is stored here between the two calls. The steps are read only while building, so
 * changing them afterwards does not move objects already placed.
 */
#include "visualizers/multipoint/ObjectStack.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

namespace kelno {

// Works from the index, not from the previous object, so rounding does not build up along the
// stack. With a base scale of 1 and a change of 0.1, index 3 gets 1.3.
void ObjectStackSteps::Place(platform::Transform& transform, int index) const {
    const float step = static_cast<float>(index);
    transform.SetLocalPosition(BasePosition + PositionChange * step);
    transform.SetLocalRotation(platform::Euler(BaseRotation + RotationChange * step));
    transform.SetLocalScale(BaseScale + ScaleChange * step);
}

void ObjectStackStepSettings::DescribeSteps(platform::FieldList& fields) {
    fields.Add("m_basePosition", m_steps.BasePosition);
    fields.Add("m_positionChange", m_steps.PositionChange);
    fields.Add("m_baseRotation", m_steps.BaseRotation);
    fields.Add("m_rotationChange", m_steps.RotationChange);
    fields.Add("m_baseScale", m_steps.BaseScale);
    fields.Add("m_scaleChange", m_steps.ScaleChange);
}

ObjectStackList ObjectStack::Build(platform::SceneObject& parent, std::string_view who,
                                   const std::vector<platform::ObjectTemplate>& prefabs, int count,
                                   const ObjectStackSteps& steps) {
    ObjectStackList objects;
    if (count < 1) return objects;
    if (prefabs.empty()) {
        platform::Log::Error("'{}': {} has {} objects to stack but no templates; it stays empty", parent.Name(), who,
                             count);
        return objects;
    }
    objects.reserve(static_cast<std::size_t>(count));
    platform::Scene& scene = parent.GetScene();
    for (int i = 0; i < count; ++i) {
        // The empty check above keeps this modulo from dividing by zero.
        const platform::ObjectTemplate& prefab = prefabs[static_cast<std::size_t>(i) % prefabs.size()];
        platform::SceneObject& clone = scene.Instantiate(prefab, &parent);
        objects.emplace_back(&clone);
        steps.Place(clone.GetTransform(), i);
    }
    return objects;
}

// With 8 objects and a value of 0.55, lit is 4.4, so objects 0 to 4 show.
void ObjectStack::Show(const ObjectStackList& objects, float value) {
    const float lit = static_cast<float>(objects.size()) * value;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (platform::SceneObject* object = objects[i].Get()) object->SetActive(lit > static_cast<float>(i));
}

}  // namespace kelno

/*
 * Turns a value into the scale, position and rotation of one referenced object. The first frame
 * records where the object stands, and later values are applied relative to that place.
 */
#include "visualizers/multipoint/SingleVisualizerGameObject.h"

#include "platform/core/Log.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

namespace kelno {

void SingleVisualizerGameObject::OnFirstFrame() {
    if (platform::SceneObject* object = m_visualizerObject.Get()) {
        m_defaultPosition = object->GetTransform().LocalPosition();
        return;
    }
    platform::Log::Error("'{}': SingleVisualizerGameObject has no object to drive", Owner().Name());
}

void SingleVisualizerGameObject::SetValue(float value) {
    platform::SceneObject* object = m_visualizerObject.Get();
    if (!object) return;
    platform::Transform& transform = object->GetTransform();
    transform.SetLocalScale(m_baseScale + m_scaleChange * value);
    // Computed from the recorded position, not the current one, so repeated calls do not add up.
    transform.SetLocalPosition(m_defaultPosition + m_basePosition + m_positionChange * value);
    if (m_additiveRotation) {
        // Each call adds one frame's turn to m_baseRotation, so it should run once per frame: a
        // change of 90, a value of 0.5 and a frame of 0.02 s add 0.9 degrees.
        m_baseRotation += m_rotationChange * value * Time().DeltaTime();
        transform.SetLocalRotation(platform::Euler(m_baseRotation));
    } else {
        transform.SetLocalRotation(platform::Euler(m_baseRotation + m_rotationChange * value));
    }
}

void SingleVisualizerGameObject::DescribeFields(platform::FieldList& fields) {
    SingleVisualizerBase::DescribeFields(fields);
    fields.Add("m_baseScale", m_baseScale);
    fields.Add("m_scaleChange", m_scaleChange);
    fields.Add("m_basePosition", m_basePosition);
    fields.Add("m_positionChange", m_positionChange);
    fields.Add("m_baseRotation", m_baseRotation);
    fields.Add("m_rotationChange", m_rotationChange);
    fields.Add("m_additiveRotation", m_additiveRotation);
    fields.AddReference("m_visualizerObject", m_visualizerObject);
}

}  // namespace kelno

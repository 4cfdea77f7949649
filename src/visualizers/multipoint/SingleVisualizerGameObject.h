#pragma once
// An element that moves, scales and turns one object (usually its child) in
// proportion to its value. In additive mode the value is a turning speed: the
// object keeps turning, faster for larger values, and holds its angle at 0.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"
#include "visualizers/multipoint/SingleVisualizerBase.h"

namespace kelno {

class SingleVisualizerGameObject : public SingleVisualizerBase {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& BaseScale() const { return m_baseScale; }
    void SetBaseScale(const platform::Vector3& scale) { m_baseScale = scale; }
    // Per unit of value.
    const platform::Vector3& ScaleChange() const { return m_scaleChange; }
    void SetScaleChange(const platform::Vector3& change) { m_scaleChange = change; }
    // Added to the object's position on its first frame.
    const platform::Vector3& BasePosition() const { return m_basePosition; }
    void SetBasePosition(const platform::Vector3& position) { m_basePosition = position; }
    const platform::Vector3& PositionChange() const { return m_positionChange; }
    void SetPositionChange(const platform::Vector3& change) { m_positionChange = change; }
    // Euler degrees; in additive mode also the running angle.
    const platform::Vector3& BaseRotation() const { return m_baseRotation; }
    void SetBaseRotation(const platform::Vector3& degrees) { m_baseRotation = degrees; }
    // Degrees per unit of value; in additive mode degrees per second per unit.
    const platform::Vector3& RotationChange() const { return m_rotationChange; }
    void SetRotationChange(const platform::Vector3& degrees) { m_rotationChange = degrees; }
    bool AdditiveRotation() const { return m_additiveRotation; }
    void SetAdditiveRotation(bool additive) { m_additiveRotation = additive; }
    platform::SceneObject* VisualizerObject() const { return m_visualizerObject.Get(); }
    void SetVisualizerObject(platform::SceneObject* object) { m_visualizerObject = object; }

    // The driven object's local position on its first frame.
    const platform::Vector3& DefaultPosition() const { return m_defaultPosition; }

    void SetValue(float value) override;

protected:
    void OnFirstFrame() override;

private:
    platform::Vector3 m_baseScale{1.0f};
    platform::Vector3 m_scaleChange{0.0f};
    platform::Vector3 m_basePosition{0.0f};
    platform::Vector3 m_positionChange{0.0f};
    platform::Vector3 m_baseRotation{0.0f};
    platform::Vector3 m_rotationChange{0.0f};
    bool m_additiveRotation = false;
    platform::Vector3 m_defaultPosition{0.0f};
    platform::Ref<platform::SceneObject> m_visualizerObject;
};

}  // namespace kelno

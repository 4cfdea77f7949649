#pragma once
// An element that is a little level meter of its own: a stack of objects
// built once, coloured from bottom to top by a gradient, of which a value
// shows the lower part (0 none, 1 all).
#include "platform/core/ObjectTemplate.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector.h"
#include "visualizers/multipoint/ObjectStack.h"
#include "visualizers/multipoint/SingleVisualizerBase.h"

#include <vector>

namespace kelno {

class StackSingleVisualizer : public SingleVisualizerBase {
public:
    // Colours may go past 1 (high dynamic range).
    const platform::Gradient& ColorGradient() const { return m_colorGradient; }
    void SetColorGradient(platform::Gradient gradient) { m_colorGradient = std::move(gradient); }
    // Used in turn, from the bottom.
    const std::vector<platform::ObjectTemplate>& ObjectsPrefab() const { return m_objectsPrefab; }
    void SetObjectsPrefab(std::vector<platform::ObjectTemplate> prefabs) { m_objectsPrefab = std::move(prefabs); }
    int ObjectsCount() const { return m_objectsCount; }
    void SetObjectsCount(int count) { m_objectsCount = count; }
    const platform::Vector3& BasePosition() const { return m_basePosition; }
    void SetBasePosition(const platform::Vector3& position) { m_basePosition = position; }
    const platform::Vector3& PositionChange() const { return m_positionChange; }
    void SetPositionChange(const platform::Vector3& step) { m_positionChange = step; }
    const platform::Vector3& BaseRotation() const { return m_baseRotation; }
    void SetBaseRotation(const platform::Vector3& degrees) { m_baseRotation = degrees; }
    const platform::Vector3& RotationChange() const { return m_rotationChange; }
    void SetRotationChange(const platform::Vector3& degrees) { m_rotationChange = degrees; }
    const platform::Vector3& BaseScale() const { return m_baseScale; }
    void SetBaseScale(const platform::Vector3& scale) { m_baseScale = scale; }
    const platform::Vector3& ScaleChange() const { return m_scaleChange; }
    void SetScaleChange(const platform::Vector3& step) { m_scaleChange = step; }

    // The stacked objects, bottom first; empty until created.
    const ObjectStackList& Objects() const { return m_objects; }

    void SetValue(float value) override;

protected:
    void OnCreate() override;

private:
    platform::Gradient m_colorGradient;
    std::vector<platform::ObjectTemplate> m_objectsPrefab;
    int m_objectsCount = 0;
    platform::Vector3 m_basePosition{0.0f};
    platform::Vector3 m_positionChange{0.0f};
    platform::Vector3 m_baseRotation{0.0f};
    platform::Vector3 m_rotationChange{0.0f};
    // Zero, not one: the stack's objects take their size from the steps alone.
    platform::Vector3 m_baseScale{0.0f};
    platform::Vector3 m_scaleChange{0.0f};
    ObjectStackList m_objects;
};

}  // namespace kelno

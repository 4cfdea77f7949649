#pragma once
// A level meter made of objects: a stack built once, of which the first
// normalized event of each frame's window shows the lower part (0 none, 1
// all). A frame without events leaves the stack as it was.
#include "platform/core/ObjectTemplate.h"
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"
#include "visualizers/multipoint/ObjectStack.h"

#include <vector>

namespace kelno {

class ObjectsStackVisualiser : public KelnoAudioVisualizer {
public:
    // Used in turn, from the bottom; the objects keep their templates' colours.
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

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    std::vector<platform::ObjectTemplate> m_objectsPrefab;
    int m_objectsCount = 0;
    platform::Vector3 m_basePosition{0.0f};
    platform::Vector3 m_positionChange{0.0f};
    platform::Vector3 m_baseRotation{0.0f};
    platform::Vector3 m_rotationChange{0.0f};
    platform::Vector3 m_baseScale{1.0f};
    platform::Vector3 m_scaleChange{0.0f};
    ObjectStackList m_objects;
};

}  // namespace kelno

#pragma once
// Elements along a line, each a step further in position, rotation and
// scale, each given its point's value. Templates are used in turn.
#include "platform/core/ObjectTemplate.h"
#include "platform/math/Vector.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <vector>

namespace kelno {

class StackAdvancedVisualiser : public AdvancedVisualizerBase {
public:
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
    // Used in turn; when empty, the base's single template serves.
    const std::vector<platform::ObjectTemplate>& VisualisersPrefabs() const { return m_visualisersPrefabs; }
    void SetVisualisersPrefabs(std::vector<platform::ObjectTemplate> prefabs) { m_visualisersPrefabs = std::move(prefabs); }

    // Builds and places the elements (whatever the base has built is removed first).
    void RefreshedPointsCount() override;

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_basePosition{0.0f};
    platform::Vector3 m_positionChange{0.0f};
    platform::Vector3 m_baseRotation{0.0f};
    platform::Vector3 m_rotationChange{0.0f};
    platform::Vector3 m_baseScale{1.0f};
    platform::Vector3 m_scaleChange{0.0f};
    std::vector<platform::ObjectTemplate> m_visualisersPrefabs;
};

}  // namespace kelno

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

class StackSingleVisualizer : public SingleVisualizerBase, public ObjectStackStepSettings {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // Zero, not one: the stack's objects take their size from the steps alone.
    StackSingleVisualizer() : ObjectStackStepSettings(platform::Vector3(0.0f)) {}

    // Colours may go past 1 (high dynamic range).
    const platform::Gradient& ColorGradient() const { return m_colorGradient; }
    void SetColorGradient(platform::Gradient gradient) { m_colorGradient = std::move(gradient); }
    // Used in turn, from the bottom.
    const std::vector<platform::ObjectTemplate>& ObjectsPrefab() const { return m_objectsPrefab; }
    void SetObjectsPrefab(std::vector<platform::ObjectTemplate> prefabs) { m_objectsPrefab = std::move(prefabs); }
    int ObjectsCount() const { return m_objectsCount; }
    void SetObjectsCount(int count) { m_objectsCount = count; }

    // The stacked objects, bottom first; empty until created.
    const ObjectStackList& Objects() const { return m_objects; }

    void SetValue(float value) override;

protected:
    void OnCreate() override;

private:
    platform::Gradient m_colorGradient;
    std::vector<platform::ObjectTemplate> m_objectsPrefab;
    int m_objectsCount = 0;
    ObjectStackList m_objects;
};

}  // namespace kelno

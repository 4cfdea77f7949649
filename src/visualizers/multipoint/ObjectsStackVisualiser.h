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

class ObjectsStackVisualiser : public KelnoAudioVisualizer, public ObjectStackStepSettings {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // Used in turn, from the bottom; the objects keep their templates' colours.
    const std::vector<platform::ObjectTemplate>& ObjectsPrefab() const { return m_objectsPrefab; }
    void SetObjectsPrefab(std::vector<platform::ObjectTemplate> prefabs) { m_objectsPrefab = std::move(prefabs); }
    int ObjectsCount() const { return m_objectsCount; }
    void SetObjectsCount(int count) { m_objectsCount = count; }

    // The stacked objects, bottom first; empty until created.
    const ObjectStackList& Objects() const { return m_objects; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    std::vector<platform::ObjectTemplate> m_objectsPrefab;
    int m_objectsCount = 0;
    ObjectStackList m_objects;
};

}  // namespace kelno

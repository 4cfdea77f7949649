#pragma once
// Elements along a line, each a step further in position, rotation and
// scale, each given its point's value. Templates are used in turn.
#include "platform/core/ObjectTemplate.h"
#include "platform/math/Vector.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"
#include "visualizers/multipoint/ObjectStack.h"

#include <vector>

namespace kelno {

class StackAdvancedVisualiser : public AdvancedVisualizerBase, public ObjectStackStepSettings {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // Used in turn; when empty, the base's single template serves.
    const std::vector<platform::ObjectTemplate>& VisualisersPrefabs() const { return m_visualisersPrefabs; }
    void SetVisualisersPrefabs(std::vector<platform::ObjectTemplate> prefabs) {
        m_visualisersPrefabs = std::move(prefabs);
    }

    // Builds and places the elements (whatever the base has built is removed first).
    void RefreshedPointsCount() override;

protected:
    void OnFrame() override;

private:
    std::vector<platform::ObjectTemplate> m_visualisersPrefabs;
};

}  // namespace kelno

#pragma once
// Elements on a circle about the up axis, each turned by its angle on the
// circle and given its point's value.
#include "platform/math/Vector.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

namespace kelno {

class RingVisualizer : public AdvancedVisualizerBase {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // Where point 0's element stands relative to the ring's centre.
    const platform::Vector3& RingRadius() const { return m_ringRadius; }
    void SetRingRadius(const platform::Vector3& offset) { m_ringRadius = offset; }

    // Places the elements.
    void RefreshedPointsCount() override;

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_ringRadius{0.0f};
};

}  // namespace kelno

/*
 * Spreads the elements the base already holds evenly around a circle, then passes them their
 * values each frame. It creates no elements itself, so placing has an effect only once they exist.
 */
#include "visualizers/multipoint/RingVisualizer.h"

#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"

namespace kelno {

void RingVisualizer::RefreshedPointsCount() {
    // Without points the step below would divide by zero.
    if (PointsCount() == 0) return;
    const float step = 360.0f / static_cast<float>(PointsCount());
    const platform::Vector3 up(0.0f, 1.0f, 0.0f);
    const int count = static_cast<int>(SingleVisualizers().size());
    for (int i = 0; i < count; ++i) {
        SingleVisualizerBase* element = Element(i);
        if (!element) continue;
        const platform::Quaternion turn = platform::AngleAxis(step * static_cast<float>(i), up);
        // Turning the offset vector keeps its height: with 8 points the step is 45 degrees, so
        // element 2 stands a quarter turn from element 0, which sits at m_ringRadius itself.
        element->GetTransform().SetLocalPosition(turn * m_ringRadius);
        element->GetTransform().SetLocalRotation(turn);
    }
}

void RingVisualizer::OnFrame() {
    UpdateVisualizer(Time().DeltaTime());
    HandValuesToElements();
}

void RingVisualizer::DescribeFields(platform::FieldList& fields) {
    AdvancedVisualizerBase::DescribeFields(fields);
    fields.Heading("");
    fields.Add("m_ringRadius", m_ringRadius);
}

}  // namespace kelno

#include "visualizers/multipoint/StackAdvancedVisualiser.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"

namespace kelno {

void StackAdvancedVisualiser::RefreshedPointsCount() {
    // Cleared before the template check, so a rebuild without a template leaves no old elements
    // standing.
    ClearVisualizers();
    const int points = PointsCount();
    if (m_visualisersPrefabs.empty() && !SingleVisualizerPrefab()) {
        platform::Log::Error("Stack Visualiser: {} has no element template; it shows nothing", Owner().Name());
        return;
    }
    for (int i = 0; i < points; ++i) {
        // The index wraps around the list: with 3 templates, element 4 uses template 1.
        const platform::ObjectTemplate& prefab =
            m_visualisersPrefabs.empty()
                ? SingleVisualizerPrefab()
                : m_visualisersPrefabs[static_cast<std::size_t>(i) % m_visualisersPrefabs.size()];
        SingleVisualizerBase* element = CloneElement(prefab);
        if (!element) break;
        AddSingleVisualizer(*element);
    }
    // Counts what was really added, which is fewer than the points when a clone failed.
    const int count = static_cast<int>(SingleVisualizers().size());
    for (int j = 0; j < count; ++j) {
        SingleVisualizerBase* element = Element(j);
        if (!element) continue;
        Steps().Place(element->GetTransform(), j);
    }
}

void StackAdvancedVisualiser::OnFrame() {
    UpdateVisualizer(Time().DeltaTime());
    HandValuesToElements();
}

void StackAdvancedVisualiser::DescribeFields(platform::FieldList& fields) {
    AdvancedVisualizerBase::DescribeFields(fields);
    fields.Heading("");
    DescribeSteps(fields);
    fields.AddEach("m_visualisersPrefabs", m_visualisersPrefabs);
}

}  // namespace kelno

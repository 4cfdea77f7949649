/*
 * Stacks its objects once at creation and then lights them from event values, so a template, count
 * or step set later changes nothing already built.
 */
#include "visualizers/multipoint/ObjectsStackVisualiser.h"

#include "platform/inspect/FieldList.h"

namespace kelno {

void ObjectsStackVisualiser::OnCreate() {
    m_objects = ObjectStack::Build(Owner(), "ObjectsStackVisualiser", m_objectsPrefab, m_objectsCount, Steps());
}

void ObjectsStackVisualiser::OnFrame() {
    const EventList* window = NormalizedEvents();
    // There may be no window at all, and reading its front needs at least one event.
    if (!window || window->empty()) return;
    ObjectStack::Show(m_objects, window->front().Value);
}

void ObjectsStackVisualiser::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddEach("m_objectsPrefab", m_objectsPrefab);
    fields.Add("m_objectsCount", m_objectsCount);
    DescribeSteps(fields);
}

}  // namespace kelno

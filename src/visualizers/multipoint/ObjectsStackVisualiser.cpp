#include "visualizers/multipoint/ObjectsStackVisualiser.h"

namespace kelno {

void ObjectsStackVisualiser::OnCreate() {
    m_objects = ObjectStack::Build(Owner(), "ObjectsStackVisualiser", m_objectsPrefab, m_objectsCount, Steps());
}

void ObjectsStackVisualiser::OnFrame() {
    const EventList* window = NormalizedEvents();
    if (!window || window->empty()) return;
    ObjectStack::Show(m_objects, window->front().Value);
}

}  // namespace kelno

/*
 * Builds its stack of objects once on creation and colours each by its height; from then on a
 * value only changes which of them are shown. The colours are not touched again, so a gradient set
 * after creation does not reach the existing objects.
 */
#include "visualizers/multipoint/StackSingleVisualizer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/render/Renderer.h"

namespace kelno {

void StackSingleVisualizer::OnCreate() {
    m_objects = ObjectStack::Build(Owner(), "StackSingleVisualizer", m_objectsPrefab, m_objectsCount, Steps());
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        platform::SceneObject* object = m_objects[i].Get();
        if (!object) continue;
        platform::Renderer* renderer = object->GetComponent<platform::Renderer>();
        if (!renderer) {
            platform::Log::Error("'{}': stack object '{}' has no renderer to colour", Owner().Name(), object->Name());
            continue;
        }
        // A stack of one has no top distinct from its bottom: it takes the gradient's start.
        const float at = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        // Five objects are coloured at 0, 0.25, 0.5, 0.75 and 1. Position comes from the list
        // index, so an object skipped above does not move the colours of the others.
        renderer->GetMaterial().SetMainColor(m_colorGradient.Evaluate(at));
    }
}

void StackSingleVisualizer::SetValue(float value) { ObjectStack::Show(m_objects, value); }

void StackSingleVisualizer::DescribeFields(platform::FieldList& fields) {
    SingleVisualizerBase::DescribeFields(fields);
    fields.Add("m_colorGradient", m_colorGradient);
    fields.AddEach("m_objectsPrefab", m_objectsPrefab);
    fields.Add("m_objectsCount", m_objectsCount);
    DescribeSteps(fields);
}

}  // namespace kelno

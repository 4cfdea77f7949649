#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelno {

// Only the values follow the new count here; the elements keep their number until
// RefreshVisualizers runs.
void AdvancedVisualizerBase::SetPointsCount(int count) {
    m_pointsCount = count;
    Revalidate();
}

void AdvancedVisualizerBase::Revalidate() {
    SetData(DataStream());
    // A negative count is raised to 0 first, since cast to an unsigned size it would ask for an
    // enormous list.
    m_values.assign(static_cast<std::size_t>(std::max(m_pointsCount, 0)), 0.0f);
    m_valuesMade = true;
}

void AdvancedVisualizerBase::Setup(AffectedAngleBehaviour behaviour, float affectedAngle, float falloff) {
    m_affectedAngleBehaviour = behaviour;
    m_affectedAngleRange = affectedAngle;
    m_falloffSpeed = falloff;
    m_range = platform::Vector2(0.0f, 1.0f);
}

void AdvancedVisualizerBase::OnCreate() { RefreshVisualizers(); }

void AdvancedVisualizerBase::OnFrame() { UpdateVisualizer(Time().DeltaTime()); }

void AdvancedVisualizerBase::AddSingleVisualizer(SingleVisualizerBase& visualizer) {
    visualizer.Owner().SetParent(&Owner());
    m_singleVisualizers.emplace_back(&visualizer);
}

void AdvancedVisualizerBase::ClearVisualizers() {
    for (const auto& element : m_singleVisualizers)
        if (SingleVisualizerBase* visualizer = element.Get()) GetScene().Destroy(visualizer->Owner());
    m_singleVisualizers.clear();
}

SingleVisualizerBase* AdvancedVisualizerBase::CloneElement(const platform::ObjectTemplate& prefab) {
    platform::SceneObject& clone = GetScene().Instantiate(prefab);
    if (auto* element = clone.GetComponent<SingleVisualizerBase>()) return element;
    platform::Log::Error("'{}': the element template '{}' carries no SingleVisualizerBase", Owner().Name(),
                         prefab.Name());
    GetScene().Destroy(clone);
    return nullptr;
}

// Existing elements are destroyed before new ones are cloned, so calling this again replaces them
// instead of adding to them.
void AdvancedVisualizerBase::RefreshVisualizers() {
    if (m_singleVisualizerPrefab && !m_manuallyManageVisualizers) {
        ClearVisualizers();
        while (static_cast<int>(m_singleVisualizers.size()) < m_pointsCount) {
            SingleVisualizerBase* element = CloneElement(m_singleVisualizerPrefab);
            // A failed clone does not lengthen the list, so without this exit the loop would never
            // end.
            if (!element) break;
            m_singleVisualizers.emplace_back(element);
            element->Owner().SetParent(&Owner());
            // The number is taken after the append, so names start at "Visualizer 001" for element
            // 0.
            element->Owner().SetName(fmt::format("Visualizer {:03}", m_singleVisualizers.size()));
        }
    }
    // Runs for hand-managed elements too, so that layouts get their call either way.
    RefreshedPointsCount();
}

void AdvancedVisualizerBase::SpikeAt(float value, float secondaryValue) {
    const int points = m_pointsCount;
    // A ring needs points, and the values to hold them.
    if (points < 1 || static_cast<int>(m_values.size()) != points) return;
    const float strength = secondaryValue;
    // A value or strength that is not a number lies in no range; it would
    // otherwise pick no point (an out-of-range index) or poison the ring.
    if (!std::isfinite(value) || !std::isfinite(strength)) return;
    if (strength < m_threshold) return;
    if (value < m_range.x || value > m_range.y) return;
    const float t = m_range.x == m_range.y ? 0.0f : platform::Clamp01((value - m_range.x) / (m_range.y - m_range.x));
    // Halves go to the even neighbour; t = 1 lands on point P, which is point 0.
    const int centre = static_cast<int>(std::nearbyint(t * static_cast<float>(points)));
    // Twice round the ring (half = P) is as wide as a spike gets: a wider one
    // would only paint the same points again, and the work stays O(points) for
    // any width. A width that is not a number spikes nothing, like a negative one.
    if (std::isnan(m_affectedAngleRange)) return;
    const float angle = std::clamp(m_affectedAngleRange, -c_widestSpikeDegrees, c_widestSpikeDegrees);
    const int half = std::clamp(static_cast<int>(angle / 360.0f * static_cast<float>(points) * 0.5f), -points, points);
    if (half < 0) return;

    for (int k = centre - half; k <= centre + half; ++k) {
        const float w =
            half != 0 ? 1.0f - static_cast<float>(std::abs(k - centre)) / static_cast<float>(half) : strength;
        float spike = 0.0f;
        switch (m_affectedAngleBehaviour) {
            case AffectedAngleBehaviour::LinearSpike: spike = w * strength; break;
            case AffectedAngleBehaviour::HalfSineSpike: spike = std::sin(w * platform::c_pi * 0.5f) * strength; break;
            case AffectedAngleBehaviour::FullSine:
                spike = (std::cos(w * platform::c_pi + platform::c_pi) + 1.0f) * strength * 0.5f;
                break;
            case AffectedAngleBehaviour::EqualPlane: spike = strength; break;
        }
        // Wider than the ring, a spike keeps wrapping round it.
        const int index = ((k % points) + points) % points;
        float& point = m_values[static_cast<std::size_t>(index)];
        point = m_acceptOnlyHigherValues ? std::max(spike, point) : spike;
    }
}

void AdvancedVisualizerBase::UpdateVisualizer(float time) {
    platform::Log::Info("Start UpdateVisualizer");
    const EventList* window = NormalizedEvents();
    // Leaves before the falloff, so without a stream the values stay where they are.
    if (!window) return;
    // Needed before the spikes, because SpikeAt ignores events while the list does not match the
    // point count.
    if (!m_valuesMade) Revalidate();
    // Falloff comes before the spikes so that a new one shows at full strength in its own update.
    // At speed 1 and a step of 0.02, 0.5 drops to 0.48; the floor of 0 stops long steps from going
    // negative.
    for (float& point : m_values) point = std::max(0.0f, point - m_falloffSpeed * time);
    for (const KelnoDataCell& event : *window) SpikeAt(event.Value, event.SecondaryValue);
    if (m_singleVisualizerPrefab) {
        const int points = std::min(static_cast<int>(m_values.size()), static_cast<int>(m_singleVisualizers.size()));
        for (int i = 0; i < points; ++i)
            if (SingleVisualizerBase* element = Element(i)) element->SetColor(m_colorGradient.Evaluate(PointValue(i)));
    }
    platform::Log::Info("End UpdateVisualizer");
}

void AdvancedVisualizerBase::HandValuesToElements() {
    // Until the first Revalidate the count is already set while the values are still empty, hence
    // the smaller of the two.
    const int points = std::min(m_pointsCount, static_cast<int>(m_values.size()));
    for (int i = 0; i < points; ++i)
        if (SingleVisualizerBase* element = Element(i))
            element->SetValue(m_valueScale * m_values[static_cast<std::size_t>(i)]);
}

float AdvancedVisualizerBase::PointValue(int index) const {
    return index >= 0 && index < static_cast<int>(m_values.size()) ? m_values[static_cast<std::size_t>(index)] : 0.0f;
}

SingleVisualizerBase* AdvancedVisualizerBase::Element(int index) const {
    if (index < 0 || index >= static_cast<int>(m_singleVisualizers.size())) return nullptr;
    return m_singleVisualizers[static_cast<std::size_t>(index)].Get();
}

void AdvancedVisualizerBase::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    // Goes through SetPointsCount, not the bare field, so that an edited count also resizes the
    // values.
    fields.Add<int>(
        "m_pointsCount", [this] { return m_pointsCount; }, [this](const int& count) { SetPointsCount(count); },
        {8.0f, 512.0f});
    fields.Heading("Defaulty Settings");
    fields.Add("m_singleVisualizerPrefab", m_singleVisualizerPrefab);
    fields.Add("m_manuallyManageVisualizers", m_manuallyManageVisualizers);
    fields.Add("m_colorGradient", m_colorGradient);
    fields.Heading("Value Settings");
    fields.Add("m_affectedAngleBehaviour", m_affectedAngleBehaviour,
               {"LinearSpike", "HalfSineSpike", "FullSine", "EqualPlane"});
    fields.Add("m_affectedAngleRange", m_affectedAngleRange, {0.0f, 360.0f});
    fields.Add("m_acceptOnlyHigherValues", m_acceptOnlyHigherValues);
    fields.Add("m_falloffSpeed", m_falloffSpeed);
    fields.Add("m_valueScale", m_valueScale);
    fields.Add("m_range", m_range);
    fields.Add("m_threshold", m_threshold, {0.0f, 1.0f});
}

}  // namespace kelno

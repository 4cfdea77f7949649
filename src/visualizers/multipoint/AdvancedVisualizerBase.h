#pragma once
// Spreads the events of a stream over a closed ring of point values. Every
// update the values fall off towards 0 at a fixed speed, and each event of
// the window raises a spike: its value picks the centre point, its secondary
// value is the spike's strength, and an angular width and a shape spread it
// over the neighbours. The values colour the elements that belong to the
// points; layouts built on this decide where elements stand and what a value
// does to them.
//
// Also run off-line, with no player: the caller moves the stream's window
// itself and calls UpdateVisualizer with the step length.
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"
#include "visualizers/multipoint/AffectedAngleBehaviour.h"
#include "visualizers/multipoint/SingleVisualizerBase.h"

#include <vector>

namespace kelno {

class AdvancedVisualizerBase : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using KelnoAudioVisualizer::Setup;

    // Element i belongs to point i; entries read empty once their object is removed.
    using ElementList = std::vector<platform::Ref<SingleVisualizerBase>>;

    int PointsCount() const { return m_pointsCount; }
    // Stores the count, then Revalidate: every value starts again from 0.
    void SetPointsCount(int count);

    const platform::ObjectTemplate& SingleVisualizerPrefab() const { return m_singleVisualizerPrefab; }
    void SetSingleVisualizerPrefab(platform::ObjectTemplate prefab) { m_singleVisualizerPrefab = std::move(prefab); }
    // When set, the base never builds or removes elements itself.
    bool ManuallyManageVisualizers() const { return m_manuallyManageVisualizers; }
    void SetManuallyManageVisualizers(bool manual) { m_manuallyManageVisualizers = manual; }
    const platform::Gradient& ColorGradient() const { return m_colorGradient; }
    void SetColorGradient(platform::Gradient gradient) { m_colorGradient = std::move(gradient); }

    AffectedAngleBehaviour GetAffectedAngleBehaviour() const { return m_affectedAngleBehaviour; }
    void SetAffectedAngleBehaviour(AffectedAngleBehaviour behaviour) { m_affectedAngleBehaviour = behaviour; }
    // The full angular width of a spike, in degrees of the 360 of the ring.
    float AffectedAngleRange() const { return m_affectedAngleRange; }
    void SetAffectedAngleRange(float degrees) { m_affectedAngleRange = degrees; }
    bool AcceptOnlyHigherValues() const { return m_acceptOnlyHigherValues; }
    void SetAcceptOnlyHigherValues(bool higherOnly) { m_acceptOnlyHigherValues = higherOnly; }
    // Value units per second.
    float FalloffSpeed() const { return m_falloffSpeed; }
    void SetFalloffSpeed(float perSecond) { m_falloffSpeed = perSecond; }
    // Applied by the layouts to a point value before an element gets it.
    float ValueScale() const { return m_valueScale; }
    void SetValueScale(float scale) { m_valueScale = scale; }
    // The event values mapped onto the ring: x the low end, y the high end.
    const platform::Vector2& Range() const { return m_range; }
    void SetRange(const platform::Vector2& range) { m_range = range; }
    // The least strength an event needs to spike.
    float Threshold() const { return m_threshold; }
    void SetThreshold(float threshold) { m_threshold = threshold; }

    // The live point values (empty until the first Revalidate).
    const std::vector<float>& Values() const { return m_values; }
    const ElementList& SingleVisualizers() const { return m_singleVisualizers; }

    // Re-binds the stream and replaces the values with PointsCount zeros.
    void Revalidate();
    void OnValidate() override { Revalidate(); }
    // Spike shape, width and falloff in one go; the range returns to (0, 1).
    void Setup(AffectedAngleBehaviour behaviour, float affectedAngle, float falloff);

    // Parents the element's object under this one and appends it.
    void AddSingleVisualizer(SingleVisualizerBase& visualizer);
    // Removes the objects of the elements that still exist, at once, and empties the list.
    void ClearVisualizers();
    // Rebuilds the elements from the template (unless managed by hand), then RefreshedPointsCount.
    void RefreshVisualizers();
    // Layouts build or place their elements here, once the points are known.
    virtual void RefreshedPointsCount() {}

    // Spreads one event over the ring; widths beyond c_widestSpikeDegrees spike as that width.
    void SpikeAt(float value, float secondaryValue);
    static constexpr float c_widestSpikeDegrees = 720.0f;
    // Falloff over `time` seconds, the window's spikes, the elements' colours.
    void UpdateVisualizer(float time);

protected:
    void OnCreate() override;
    void OnFrame() override;

    // Clones the template at the scene's root and returns its element; a
    // template that carries none is reported and its clone removed.
    SingleVisualizerBase* CloneElement(const platform::ObjectTemplate& prefab);
    // SetValue(ValueScale × value i) on element i of every point that has one.
    void HandValuesToElements();
    // For layouts that set values themselves.
    std::vector<float>& MutableValues() { return m_values; }
    // The value of point i, or 0 where there is none yet.
    float PointValue(int index) const;
    // Element i, or nullptr where the list has none or its object is gone.
    SingleVisualizerBase* Element(int index) const;

private:
    int m_pointsCount = 8;
    platform::ObjectTemplate m_singleVisualizerPrefab;
    bool m_manuallyManageVisualizers = false;
    platform::Gradient m_colorGradient;
    AffectedAngleBehaviour m_affectedAngleBehaviour = AffectedAngleBehaviour::LinearSpike;
    float m_affectedAngleRange = 90.0f;
    bool m_acceptOnlyHigherValues = true;
    float m_falloffSpeed = 1.0f;
    float m_valueScale = 1.0f;
    platform::Vector2 m_range{0.0f, 1.0f};
    float m_threshold = 0.0f;
    std::vector<float> m_values;
    bool m_valuesMade = false;
    ElementList m_singleVisualizers;
};

}  // namespace kelno

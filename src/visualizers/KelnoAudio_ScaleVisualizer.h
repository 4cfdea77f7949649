/*
 * Holds the two limits that OnFrame blends into a local scale, each axis having its own pair.
 */
#pragma once
// Scales its object between two vectors by the window's first value.
#include "platform/math/Vector.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_ScaleVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& MinScale() const { return m_minScale; }
    void SetMinScale(const platform::Vector3& scale) { m_minScale = scale; }
    const platform::Vector3& MaxScale() const { return m_maxScale; }
    void SetMaxScale(const platform::Vector3& scale) { m_maxScale = scale; }

protected:
    void OnFrame() override;

private:
    // Both limits start at 1 on each axis, so until one is changed an event sets the object to
    // scale 1, whatever scale it had before.
    platform::Vector3 m_minScale{1.0f};
    platform::Vector3 m_maxScale{1.0f};
};

}  // namespace kelno

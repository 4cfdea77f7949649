#pragma once
// Steps the background colour of the camera on its object through a list of
// colours by the window's first value (see ColorListStepping.h). Normalized
// values sweep the whole list once over 0 to 1; raw integer values pick a
// colour by number.
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <vector>

namespace kelno {

class KelnoAudio_CameraBackColor : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Camera>;

    const std::vector<platform::Color>& Colors() const { return m_colors; }
    void SetColors(std::vector<platform::Color> colors) { m_colors = std::move(colors); }
    bool UseNormalizedEvents() const { return m_useNormalizedEvents; }
    void SetUseNormalizedEvents(bool normalized) { m_useNormalizedEvents = normalized; }

    platform::Camera* Camera() const { return m_camera.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    std::vector<platform::Color> m_colors;
    platform::Ref<platform::Camera> m_camera;
    bool m_useNormalizedEvents = true;
};

}  // namespace kelno

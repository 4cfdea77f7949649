#pragma once
// Steps the colour of the sprite on its object through a list of colours by
// the window's first value, as the camera background colour does. The sprite
// renderer is not added when missing: the component then drives nothing.
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/SpriteRenderer.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <vector>

namespace kelno {

class KelnoAudio_ColorVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const std::vector<platform::Color>& Colors() const { return m_colors; }
    void SetColors(std::vector<platform::Color> colors) { m_colors = std::move(colors); }
    bool UseNormalizedEvents() const { return m_useNormalizedEvents; }
    void SetUseNormalizedEvents(bool normalized) { m_useNormalizedEvents = normalized; }

    platform::SpriteRenderer* SpriteRenderer() const { return m_spriteRenderer.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Ref<platform::SpriteRenderer> m_spriteRenderer;
    std::vector<platform::Color> m_colors;
    bool m_useNormalizedEvents = true;
};

}  // namespace kelno

#pragma once
// Sets the drawn size (width, height) of the sprite on its object between two
// sizes by the first normalized value of the window. The sprite renderer is
// not added when missing: the component then drives nothing.
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/render/SpriteRenderer.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {

class KelnoAudio_SizeVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector2& MinSize() const { return m_minSize; }
    void SetMinSize(const platform::Vector2& size) { m_minSize = size; }
    const platform::Vector2& MaxSize() const { return m_maxSize; }
    void SetMaxSize(const platform::Vector2& size) { m_maxSize = size; }

    platform::SpriteRenderer* SpriteRenderer() const { return m_spriteRenderer.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Ref<platform::SpriteRenderer> m_spriteRenderer;
    platform::Vector2 m_minSize{1.0f, 1.0f};
    platform::Vector2 m_maxSize{1.0f, 1.0f};
};

}  // namespace kelno

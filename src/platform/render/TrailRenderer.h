#pragma once
// Leaves a fading ribbon behind its moving object. The renderer samples the
// object's world position each frame it draws; this holds the settings and
// the material (its "_BaseColor" tints the ribbon).
#include "platform/render/Renderer.h"

namespace platform {

class TrailRenderer : public Renderer {
public:
    using Renderer::Renderer;

    // How long a point of the ribbon lives, in seconds.
    float Time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds; }
    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidths(float start, float end) {
        m_startWidth = start;
        m_endWidth = end;
    }
    // Forgets the ribbon so far (after a jump that should leave no streak).
    void Clear() { ++m_clearCount; }
    unsigned ClearCount() const { return m_clearCount; }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    float m_time = 0.5f;
    float m_startWidth = 0.2f;
    float m_endWidth = 0.0f;
    unsigned m_clearCount = 0;
};

}  // namespace platform

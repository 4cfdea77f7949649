#pragma once
// Steps a scene by a fixed frame time, with no window, so tests and command
// line tools are deterministic. Engine services that belong to a frame (input
// before it, audio mixing after it) hook in as callbacks.
#include "platform/core/Scene.h"

#include <cmath>
#include <functional>
#include <vector>

namespace platform {

class HeadlessDriver {
public:
    using FrameHook = std::function<void(float unscaledDelta)>;

    explicit HeadlessDriver(Scene& scene, float frameTime = 1.0f / 60.0f) : m_scene(scene), m_frameTime(frameTime) {}

    float FrameTimeStep() const { return m_frameTime; }
    void BeforeFrame(FrameHook hook) { m_before.push_back(std::move(hook)); }
    void AfterFrame(FrameHook hook) { m_after.push_back(std::move(hook)); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (auto& hook : m_before) hook(m_frameTime);
            m_scene.Frame(m_frameTime);
            for (auto& hook : m_after) hook(m_frameTime);
        }
    }
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void RunFor(float seconds) { Step(static_cast<int>(std::ceil(seconds / m_frameTime - 1e-4f))); }

private:
    Scene& m_scene;
    float m_frameTime;
    std::vector<FrameHook> m_before;
    std::vector<FrameHook> m_after;
};

}  // namespace platform

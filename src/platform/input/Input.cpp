/*
 * Turns pointer states into press and release edges, and lets a timed script stand in for a real
 * pointer by writing the state before each headless frame.
 */
#include "platform/input/Input.h"

#include "platform/core/HeadlessDriver.h"

#include <algorithm>
#include <memory>

namespace platform {

void Input::SetPointer(bool held, float x, float y) {
    // Edges accumulate until BeginFrame, so a press and release within one frame set both flags.
    if (held && !m_held) m_pressed = true;
    if (!held && m_held) m_released = true;
    m_held = held;
    m_x = x;
    m_y = y;
}

void AttachScriptedPointer(HeadlessDriver& driver, Scene& scene, std::vector<PointerKey> script) {
    // Stable, so of entries with equal times the one listed last wins.
    std::stable_sort(script.begin(), script.end(),
                     [](const PointerKey& a, const PointerKey& b) { return a.Time < b.Time; });
    auto keys = std::make_shared<std::vector<PointerKey>>(std::move(script));
    Input* input = &scene.Service<Input>();
    Scene* target = &scene;
    driver.BeforeFrame([keys, input, target](float unscaledDelta) {
        // The state for the frame about to run, at its end time.
        const float now = target->Time().UnscaledTimeSinceLoad() + unscaledDelta;
        input->BeginFrame();
        const PointerKey* current = nullptr;
        // The latest entry already due applies; before the first, the pointer is left alone.
        for (const auto& key : *keys)
            if (key.Time <= now + 1e-6f) current = &key;
        if (current) input->SetPointer(current->Held, current->X, current->Y);
    });
}

}  // namespace platform

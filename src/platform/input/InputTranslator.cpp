#include "platform/input/InputTranslator.h"

#include "platform/input/PauseRequest.h"

#include <algorithm>

namespace platform {
namespace {
// A held steering key steps again after this long, then at this pace: a tap is
// one lane, and the six lanes from edge to edge take about a second held.
constexpr float c_repeatDelay = 0.3f;
// Held from the press, a key steps at once, then at 0.3, 0.42, 0.54 seconds and so on.
constexpr float c_repeatInterval = 0.12f;

std::size_t Index(eKey key) { return static_cast<std::size_t>(key); }
}  // namespace

void InputTranslator::SetScreenSize(int width, int height) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    // Until an event places it, the pointer rests in the middle of the screen.
    if (!m_placed) {
        m_placed = true;
        m_x = static_cast<float>(m_width) * 0.5f;
        m_y = static_cast<float>(m_height) * 0.5f;
    }
}

// Mouse and finger count as one pointer; m_finger is -1 while no finger is followed.
bool InputTranslator::PointerHeld() const { return m_mouseHeld || m_finger >= 0; }

void InputTranslator::MoveTo(float x, float y) {
    m_x = x;
    // Flips the vertical axis: at height 720, an event at y 100 is stored as 620.
    m_y = static_cast<float>(m_height) - y;
}

// Call after MoveTo, as the queued change records the position. Pressing the mouse while a finger
// is down queues nothing, since the combined state stays held.
void InputTranslator::NoteHeldChange() {
    const bool held = PointerHeld();
    if (held == m_lastHeld) return;
    m_lastHeld = held;
    m_changes.push_back({held, m_x, m_y});
}

void InputTranslator::MouseButton(bool down, float x, float y) {
    m_mouseHeld = down;
    m_hovering = true;
    MoveTo(x, y);
    NoteHeldChange();
}

void InputTranslator::MouseMotion(float x, float y) {
    m_hovering = true;
    MoveTo(x, y);
}

void InputTranslator::TouchDown(long long id, float x, float y) {
    // The first finger owns the pointer until it lifts; others are ignored.
    if (m_finger >= 0) return;
    m_finger = id;
    m_hovering = false;
    MoveTo(x, y);
    NoteHeldChange();
}

void InputTranslator::TouchMove(long long id, float x, float y) {
    if (id == m_finger) MoveTo(x, y);
}

void InputTranslator::TouchUp(long long id, float x, float y) {
    if (id != m_finger) return;
    MoveTo(x, y);
    m_finger = -1;
    NoteHeldChange();
}

void InputTranslator::MouseWheel(float steps) {
    m_hovering = true;
    m_wheelSteps += steps;
}

void InputTranslator::KeyDown(eKey key) {
    // Repeated down events for a held key are dropped; WriteFrame makes its own repeats.
    if (m_keysDown[Index(key)]) return;
    m_keysDown[Index(key)] = true;
    m_keysPressed[Index(key)] = true;
    m_heldSeconds[Index(key)] = 0.0f;
    m_nextRepeat[Index(key)] = c_repeatDelay;
    if (key == eKey::Left) --m_laneSteps;
    if (key == eKey::Right) ++m_laneSteps;
}

void InputTranslator::KeyUp(eKey key) { m_keysDown[Index(key)] = false; }

void InputTranslator::RequestPause() { m_pauseRequested = true; }

void InputTranslator::WriteFrame(Input& input, PauseRequest& pause, float frameTime) {
    input.BeginFrame();
    pause.BeginFrame();
    for (const PointerChange& change : m_changes) input.SetPointer(change.Held, change.X, change.Y);
    m_changes.clear();
    for (std::size_t key = 0; key < Index(eKey::Count); ++key) {
        // A key pressed since the previous frame starts its repeat clock now.
        if (m_keysPressed[key]) {
            input.PressKey(static_cast<eKey>(key));
            continue;
        }
        if (!m_keysDown[key] || (key != Index(eKey::Left) && key != Index(eKey::Right))) continue;
        m_heldSeconds[key] += frameTime;
        for (; m_heldSeconds[key] >= m_nextRepeat[key]; m_nextRepeat[key] += c_repeatInterval)
            m_laneSteps += key == Index(eKey::Left) ? -1 : 1;
    }
    m_keysPressed.fill(false);
    input.StepLanes(m_laneSteps);
    m_laneSteps = 0;
    input.AddWheelSteps(m_wheelSteps);
    m_wheelSteps = 0.0f;
    input.AddTypedText(m_typed);
    m_typed.clear();

    input.SetScreenSize(m_width, m_height);
    input.SetHovering(m_hovering);
    input.SetPointer(PointerHeld(), m_x, m_y);
    if (m_pauseRequested) pause.Raise();
    m_pauseRequested = false;
}

}  // namespace platform

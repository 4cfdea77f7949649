#pragma once
// The pointer as the game sees it: the primary mouse button or touch, its x
// in window pixels, and the screen's size; and the keys, with the lane steps
// the arrow keys ask for. Backends write it before each
// frame (the window's events, or a script in tests); behaviours read it.
#include "platform/core/Scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Keys the game and the gallery react to (a desktop has them; phones use the pointer).
enum class eKey { Left, Right, Up, Down, Confirm, PageUp, PageDown, Backspace, Count };

class Input : public SceneService {
public:
    bool PointerHeld() const { return m_held; }
    float PointerX() const { return m_x; }
    float PointerY() const { return m_y; }
    int ScreenWidth() const { return m_width; }
    int ScreenHeight() const { return m_height; }
    // Pressed or released since the previous frame (menus react to a press).
    bool PointerPressed() const { return m_pressed; }
    bool PointerReleased() const { return m_released; }
    // A mouse is over the screen, so its place means something without a press
    // (a finger that has lifted is nowhere).
    bool Hovering() const { return m_hovering; }
    void SetHovering(bool hovering) { m_hovering = hovering; }

    void SetPointer(bool held, float x, float y);
    // Pressed since the previous frame.
    bool KeyPressed(eKey key) const { return m_keysPressed[static_cast<int>(key)]; }
    void PressKey(eKey key) { m_keysPressed[static_cast<int>(key)] = true; }
    // Whole lanes the steering keys asked for since the previous frame (negative: to
    // the left). Keys never hold the pointer: they step from where the aim is.
    int LaneSteps() const { return m_laneSteps; }
    void StepLanes(int lanes) { m_laneSteps += lanes; }
    // Mouse wheel notches since the previous frame, positive towards the end of
    // a list (the wheel turned towards the player); fractions from touchpads.
    float WheelSteps() const { return m_wheelSteps; }
    void AddWheelSteps(float steps) { m_wheelSteps += steps; }
    // Text typed since the previous frame (UTF-8), for a field that takes a name.
    const std::string& TypedText() const { return m_typed; }
    void AddTypedText(std::string_view text) { m_typed += text; }
    void SetScreenSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    // Called once per frame by the backend before it writes the new state.
    void BeginFrame() {
        m_pressed = false;
        m_released = false;
        m_laneSteps = 0;
        m_wheelSteps = 0.0f;
        m_typed.clear();
        for (bool& key : m_keysPressed) key = false;
    }

private:
    bool m_held = false;
    bool m_hovering = false;
    bool m_pressed = false;
    bool m_released = false;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int m_width = 1280;
    int m_height = 720;
    bool m_keysPressed[static_cast<int>(eKey::Count)] = {};
    int m_laneSteps = 0;
    float m_wheelSteps = 0.0f;
    std::string m_typed;
};

// A recorded pointer for tests: at each listed time (unscaled seconds since
// start) the pointer takes that state and keeps it until the next entry.
struct PointerKey {
    float Time;
    bool Held;
    float X;
    float Y = 0.0f;
};

class HeadlessDriver;
void AttachScriptedPointer(HeadlessDriver& driver, Scene& scene, std::vector<PointerKey> script);

}  // namespace platform

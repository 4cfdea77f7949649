#pragma once
// Turns a window's raw events into the Input the game reads (and the pause
// request), the same way on every backend: the desktop window and the browser
// only translate their own event types into the calls below.
//
// Events may arrive at any time (polled before a frame, or in callbacks between
// frames); WriteFrame hands what happened since the previous frame to the scene,
// once per frame, before the scene's frame runs. A press and its release between
// two frames still reach the scene as both.
//
// Pointer: the left mouse button or the first finger down; further fingers are
// ignored until that one lifts. Positions are in drawable pixels from the
// top-left corner, as windows report them; the Input measures from the
// lower-left corner. Mouse motion without the button moves the pointer's place
// but never holds it, so it never steers.
//
// Left and Right ask for one lane step at the press and, held, one more after
// a short delay and then at a steady pace. Key downs for a key that is already
// down (a backend's own auto-repeat) are ignored, so every backend repeats alike.
#include "platform/input/Input.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PauseRequest;

class InputTranslator {
public:
    // The drawable's size in pixels; positions are read against it.
    void SetScreenSize(int width, int height);

    void MouseButton(bool down, float x, float y);  // the primary (left) button
    void MouseMotion(float x, float y);
    void TouchDown(long long id, float x, float y);
    void TouchMove(long long id, float x, float y);
    void TouchUp(long long id, float x, float y);
    // Wheel notches, positive towards the end of a list (content moves up).
    void MouseWheel(float steps);
    void KeyDown(eKey key);
    // Text the window's text input produced (UTF-8).
    void TextTyped(std::string_view text) { m_typed += text; }
    void KeyUp(eKey key);
    void RequestPause();  // Escape, or a phone's back key

    // Writes the frame's input; frameTime (real seconds since the previous
    // frame) paces what held keys do.
    void WriteFrame(Input& input, PauseRequest& pause, float frameTime);

    bool PointerHeld() const;

private:
    struct PointerChange {
        bool Held;
        float X, Y;
    };
    void MoveTo(float x, float y);
    void NoteHeldChange();

    int m_width = 1280;
    int m_height = 720;
    bool m_mouseHeld = false;
    bool m_hovering = false;       // the mouse, not a finger, moved last
    long long m_finger = -1;       // the touch that is the pointer, -1 none
    float m_x = 0.0f, m_y = 0.0f;  // lower-left origin
    bool m_placed = false;
    std::array<bool, static_cast<int>(eKey::Count)> m_keysDown{};
    std::array<bool, static_cast<int>(eKey::Count)> m_keysPressed{};
    std::array<float, static_cast<int>(eKey::Count)> m_heldSeconds{};  // since the press
    std::array<float, static_cast<int>(eKey::Count)> m_nextRepeat{};   // held time of the next step
    int m_laneSteps = 0;
    float m_wheelSteps = 0.0f;
    bool m_pauseRequested = false;
    std::string m_typed;
    bool m_lastHeld = false;
    // Held changes since the previous frame, replayed in order into the Input.
    std::vector<PointerChange> m_changes;
};

}  // namespace platform

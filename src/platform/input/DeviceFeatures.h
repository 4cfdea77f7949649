#pragma once
// What the device the game runs on can do beyond a screen and sound, as its
// backend says: whether the player's pointer is a finger (the texts then
// speak of taps and the back gesture), whether it can vibrate, and keeping
// the screen awake. A backend that offers nothing leaves the defaults: no
// touch screen, no vibration, and the screen's keeping a no-op.
//
// Vibrate and KeepScreenOn go to the backend's handlers; KeepScreenOn passes
// on changes only, so the scene may say what it wants every frame.
#include "platform/core/Scene.h"

#include <functional>
#include <utility>

namespace platform {

class DeviceFeatures : public SceneService {
public:
    using VibrateHandler = std::function<void(int milliseconds)>;
    using AwakeHandler = std::function<void(bool awake)>;

    bool TouchScreen() const { return m_touchScreen; }
    void SetTouchScreen(bool touchScreen) { m_touchScreen = touchScreen; }

    bool CanVibrate() const { return static_cast<bool>(m_vibrate); }
    void SetVibrate(VibrateHandler vibrate) { m_vibrate = std::move(vibrate); }
    void Vibrate(int milliseconds) {
        if (m_vibrate && milliseconds > 0) m_vibrate(milliseconds);
    }

    // A phone: a finger for a pointer and a motor to feel the landings with.
    bool Phone() const { return TouchScreen() && CanVibrate(); }

    void SetKeepAwake(AwakeHandler handler) { m_keepAwake = std::move(handler); }
    void KeepScreenOn(bool awake) {
        if (awake == m_awake) return;
        m_awake = awake;
        if (m_keepAwake) m_keepAwake(awake);
    }
    bool ScreenKeptOn() const { return m_awake; }

private:
    bool m_touchScreen = false;
    bool m_awake = false;
    VibrateHandler m_vibrate;
    AwakeHandler m_keepAwake;
};

}  // namespace platform

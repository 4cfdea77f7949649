#pragma once
// The settings screen: music volume, effects volume and the audio offset,
// each with a step down and a step up, the vibration on landings (shown where
// the device can vibrate), the comfort settings (reduced motion, larger text)
// as switches, and the way to the calibration. Every
// change is saved and applied at once. It opens over the screen it was called
// from (the level selection or the pause menu) and returns there.
#include "game/GameSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

#include <functional>

namespace kelno {

class SettingsScreen : public platform::Behaviour {
public:
    static constexpr int c_volumeStep = 10;
    static constexpr int c_offsetStep = 5;

    using ApplyAction = std::function<void(const GameSettings&)>;
    struct Labels {
        platform::Ref<platform::UiLabel> Music;
        platform::Ref<platform::UiLabel> Effects;
        platform::Ref<platform::UiLabel> Offset;
        platform::Ref<platform::UiLabel> Motion;
        platform::Ref<platform::UiLabel> Text;
        platform::Ref<platform::UiLabel> Vibration;  // the text of its toggle, which hides with it
        platform::Ref<platform::UiRect> BesideVibration;  // moves to the middle when the toggle hides
    };
    void Configure(Labels labels, ApplyAction apply);
    void SetApply(ApplyAction apply) { m_apply = std::move(apply); }

    void Open(platform::SceneObject* from);
    void Close();
    // Steps of the three settings, clamped to their ranges.
    void Change(int musicSteps, int effectsSteps, int offsetSteps);
    void SetAudioOffset(int milliseconds);
    void ToggleReducedMotion();
    void ToggleLargerText();
    // Turns the vibration off where it is on (by the player's choice or the device's default), and on again.
    void ToggleVibration();
    bool VibrationOn() const;
    const GameSettings& Settings() const { return m_settings; }
    // Reads the saved settings and applies them (at start, before any screen opens).
    void LoadAndApply();

protected:
    void OnFrame() override;

private:
    void Commit(const GameSettings& settings);
    void Refresh();

    Labels m_labels;
    ApplyAction m_apply;
    GameSettings m_settings;
    platform::Ref<platform::SceneObject> m_from;
};

}  // namespace kelno

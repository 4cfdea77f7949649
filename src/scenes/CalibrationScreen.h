#pragma once
// The audio offset calibration: a steady click plays and the player taps
// along (anywhere on the screen, or Space / Enter). Each tap is read on the
// click player's own clock, the same clock the game judges by, so the result
// is how late this player hears that clock; it is shown with its spread and
// becomes the audio offset setting when the player takes it. The clicks are
// far enough apart that a tap up to about half a second late (wireless
// headphones) still answers its own click, and the second before the first
// click leaves out the press on START.
#include "game/AudioOffsetCalibration.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"

namespace kelno {

class SettingsScreen;

class CalibrationScreen : public platform::Behaviour {
public:
    static constexpr int c_clicks = 16;
    static constexpr float c_firstClick = 1.0f;  // seconds into the click track
    static constexpr float c_interval = 0.7f;

    struct Parts {
        platform::Ref<platform::UiLabel> Status;
        platform::Ref<platform::UiButton> Start;
        platform::Ref<platform::UiButton> Use;
        platform::Ref<platform::AudioPlayer> Clicks;
        platform::Ref<SettingsScreen> Settings;
    };
    void Configure(Parts parts);

    void Open();
    void Close();
    void Start();
    // Takes the measured offset into the settings and goes back to them.
    void Use();
    bool Running() const { return m_running; }
    const AudioOffsetCalibration& Calibration() const { return m_calibration; }
    const AudioOffsetCalibration::Result& Result() const { return m_result; }

protected:
    void OnFrame() override;

private:
    void Finish();
    void ShowIdle();

    Parts m_parts;
    AudioOffsetCalibration m_calibration{c_firstClick, c_interval, c_clicks};
    AudioOffsetCalibration::Result m_result;
    bool m_running = false;
};

}  // namespace kelno

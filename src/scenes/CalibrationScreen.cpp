#include "scenes/CalibrationScreen.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceFeatures.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"
#include "scenes/ClickSounds.h"
#include "scenes/SettingsScreen.h"

#include <fmt/format.h>

#include <cmath>

namespace kelno {

void CalibrationScreen::Configure(Parts parts) { m_parts = std::move(parts); }

void CalibrationScreen::Open() {
    if (m_parts.Settings) m_parts.Settings->Owner().SetActive(false);
    Owner().SetActive(true);
    m_result = {};
    ShowIdle();
}

void CalibrationScreen::Close() {
    if (m_parts.Clicks) m_parts.Clicks->Stop();
    // Ends the round without computing a result, so a half-finished one is dropped.
    m_running = false;
    Owner().SetActive(false);
    if (m_parts.Settings) m_parts.Settings->Owner().SetActive(true);
}

void CalibrationScreen::ShowIdle() {
    if (m_parts.Use) m_parts.Use->Owner().SetActive(m_result.Valid);
    if (m_parts.Start) m_parts.Start->Owner().SetActive(true);
    if (!m_parts.Status) return;
    if (m_result.Valid)
        m_parts.Status->SetText(fmt::format(
            "<size=140%>{:+} ms</size>\nspread \u00b1{} ms, {} of {} taps used", std::lround(m_result.Offset * 1000.0f),
            std::lround(m_result.Spread * 1000.0f), m_result.Kept, m_result.Kept + m_result.Discarded));
    else if (m_calibration.Taps() > 0)
        m_parts.Status->SetText(fmt::format("Only {} steady taps: at least {} are needed.\nTry again.", m_result.Kept,
                                            AudioOffsetCalibration::c_leastTaps));
    else if (GetScene().Service<platform::DeviceFeatures>().TouchScreen())
        m_parts.Status->SetText("Tap START, then tap anywhere on the screen\nin time with each click you hear.");
    else
        m_parts.Status->SetText("Press START, then tap anywhere (or press Space)\nin time with each click you hear.");
}

void CalibrationScreen::Start() {
    m_calibration.Clear();
    m_result = {};
    m_running = true;
    if (m_parts.Start) m_parts.Start->Owner().SetActive(false);
    if (m_parts.Use) m_parts.Use->Owner().SetActive(false);
    if (m_parts.Clicks) {
        // The click track (12 s of samples) is made when a calibration first
        // starts: most games and every headless run never open this screen.
        if (!m_parts.Clicks->Clip()) m_parts.Clicks->SetClip(ClickTrack(c_clicks, c_firstClick, c_interval));
        m_parts.Clicks->SetTime(0.0f);
        m_parts.Clicks->Play();
    }
    if (m_parts.Status) m_parts.Status->SetText("Tap with the clicks\n0 taps");
}

void CalibrationScreen::Use() {
    if (!m_result.Valid) return;
    // Rounded exactly as in ShowIdle, so the setting equals the number the player saw.
    if (m_parts.Settings) m_parts.Settings->SetAudioOffset(static_cast<int>(std::lround(m_result.Offset * 1000.0f)));
    Close();
}

void CalibrationScreen::Finish() {
    m_running = false;
    m_result = m_calibration.Compute();
    ShowIdle();
}

void CalibrationScreen::OnFrame() {
    platform::Scene& scene = GetScene();
    if (scene.Service<platform::PauseRequest>().Requested()) {
        Close();
        return;
    }
    if (!m_running) return;
    platform::AudioPlayer* clicks = m_parts.Clicks.Get();
    const platform::Input& input = scene.Service<platform::Input>();
    if (clicks && (input.PointerPressed() || input.KeyPressed(platform::eKey::Confirm))) {
        if (m_calibration.AddTap(clicks->Time()) && m_parts.Status)
            m_parts.Status->SetText(fmt::format("Tap with the clicks\n{} taps", m_calibration.Taps()));
    }
    if (!clicks || !clicks->IsPlaying()) Finish();
}

}  // namespace kelno

#include "scenes/SettingsScreen.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceFeatures.h"
#include "platform/input/PauseRequest.h"

#include <fmt/format.h>

namespace kelno {

void SettingsScreen::Configure(Labels labels, ApplyAction apply) {
    m_labels = std::move(labels);
    m_apply = std::move(apply);
}

// Applies without saving, and skips the apply step if no action has been set.
void SettingsScreen::LoadAndApply() {
    m_settings = GameSettings::Load();
    if (m_apply) m_apply(m_settings);
    Refresh();
}

void SettingsScreen::Open(platform::SceneObject* from) {
    m_from = from;
    if (from) from->SetActive(false);
    m_settings = GameSettings::Load();
    Refresh();
    Owner().SetActive(true);
}

// Clearing m_from stops a second Close from showing the earlier screen again.
void SettingsScreen::Close() {
    Owner().SetActive(false);
    if (m_from) m_from->SetActive(true);
    m_from.Reset();
}

void SettingsScreen::Change(int musicSteps, int effectsSteps, int offsetSteps) {
    GameSettings changed = m_settings;
    changed.MusicVolume += musicSteps * c_volumeStep;
    changed.EffectsVolume += effectsSteps * c_volumeStep;
    changed.AudioOffsetMs += offsetSteps * c_offsetStep;
    Commit(changed.Clamped());
}

// Takes an absolute value, not steps: after 37, one step up in Change asks for 42.
void SettingsScreen::SetAudioOffset(int milliseconds) {
    GameSettings changed = m_settings;
    changed.AudioOffsetMs = milliseconds;
    Commit(changed.Clamped());
}

void SettingsScreen::ToggleReducedMotion() {
    GameSettings changed = m_settings;
    changed.ReducedMotion = !changed.ReducedMotion;
    Commit(changed);
}

void SettingsScreen::ToggleLargerText() {
    GameSettings changed = m_settings;
    changed.LargerText = !changed.LargerText;
    Commit(changed);
}

bool SettingsScreen::VibrationOn() const {
    return m_settings.VibrationOn(GetScene().Service<platform::DeviceFeatures>().Phone());
}

void SettingsScreen::ToggleVibration() {
    GameSettings changed = m_settings;
    changed.Vibration = VibrationOn() ? 0 : 1;
    Commit(changed);
}

void SettingsScreen::Commit(const GameSettings& settings) {
    m_settings = settings;
    m_settings.Save();
    if (m_apply) m_apply(m_settings);
    Refresh();
}

void SettingsScreen::Refresh() {
    if (m_labels.Music) m_labels.Music->SetText(fmt::format("MUSIC  {}%", m_settings.MusicVolume));
    if (m_labels.Effects) m_labels.Effects->SetText(fmt::format("EFFECTS  {}%", m_settings.EffectsVolume));
    if (m_labels.Offset) m_labels.Offset->SetText(fmt::format("AUDIO OFFSET  {:+} ms", m_settings.AudioOffsetMs));
    if (m_labels.Motion) m_labels.Motion->SetText(m_settings.ReducedMotion ? "MOTION: REDUCED" : "MOTION: FULL");
    if (m_labels.Text) m_labels.Text->SetText(m_settings.LargerText ? "TEXT: LARGER" : "TEXT: NORMAL");
    if (platform::UiLabel* vibration = m_labels.Vibration.Get()) {
        vibration->SetText(VibrationOn() ? "VIBRATION  ON" : "VIBRATION  OFF");
        const bool shown = GetScene().Service<platform::DeviceFeatures>().CanVibrate();
        if (platform::SceneObject* toggle = vibration->Owner().Parent()) {
            toggle->SetActive(shown);
            if (platform::UiRect* beside = m_labels.BesideVibration.Get()) {
                const auto* rect = toggle->GetComponent<platform::UiRect>();
                beside->AnchoredPosition.x = shown && rect ? -rect->AnchoredPosition.x : 0.0f;
            }
        }
    }
}

void SettingsScreen::OnFrame() {
    // Escape or the back key leaves the screen, as it would any other on a phone.
    if (GetScene().Service<platform::PauseRequest>().Requested()) Close();
}

}  // namespace kelno

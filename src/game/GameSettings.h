#pragma once
// The player's settings: music and effects volume, the audio offset, the
// vibration on landings and the comfort settings (reduced motion, larger
// text). They
// live in the save store as integer cells whose ids start with "SETTINGS_",
// so the save file keeps its format, and are written at once on every change.
#include <cstdint>
#include <string_view>

namespace kelno {

struct GameSettings {
    static constexpr std::string_view c_musicVolumeId = "SETTINGS_MusicVolume";      // percent
    static constexpr std::string_view c_effectsVolumeId = "SETTINGS_EffectsVolume";  // percent
    static constexpr std::string_view c_audioOffsetId = "SETTINGS_AudioOffsetMs";    // milliseconds
    static constexpr std::string_view c_helpShownId = "SETTINGS_HelpShown";  // 1 once the first-run help was closed
    static constexpr std::string_view c_reducedMotionId = "SETTINGS_ReducedMotion";  // 1: on
    static constexpr std::string_view c_largerTextId = "SETTINGS_LargerText";        // 1: on
    static constexpr std::string_view c_vibrationId = "SETTINGS_Vibration";  // 1 on, 0 off, -1 the device's default
    static constexpr int c_maxOffsetMs = 500;
    // How much larger the larger text is.
    static constexpr float c_largerTextScale = 1.25f;

    int MusicVolume = 100;
    int EffectsVolume = 100;
    // How late the player hears the sound: the game's clock for judging and
    // drawing runs this much behind the song player's.
    int AudioOffsetMs = 0;
    // No landing bursts and no camera shake; the scenery that follows the song stays.
    bool ReducedMotion = false;
    bool LargerText = false;
    // Until the player chooses, a landing is felt on a phone and nowhere else.
    int Vibration = -1;

    float MusicGain() const { return static_cast<float>(MusicVolume) / 100.0f; }
    float EffectsGain() const { return static_cast<float>(EffectsVolume) / 100.0f; }
    float AudioOffsetSeconds() const { return static_cast<float>(AudioOffsetMs) / 1000.0f; }
    float TextScale() const { return LargerText ? c_largerTextScale : 1.0f; }
    bool VibrationOn(bool phone) const { return Vibration < 0 ? phone : Vibration != 0; }

    // Out-of-range values (a hand-edited save) are brought into range.
    static GameSettings Load();
    void Save() const;
    GameSettings Clamped() const;
};

}  // namespace kelno

#include "game/GameSettings.h"

#include "save/GorvaSaveData.h"

#include <algorithm>

namespace kelno {
using ZRM::GorvaSaveData;

GameSettings GameSettings::Load() {
    GameSettings settings;
    settings.MusicVolume = GorvaSaveData::GetIntValue(c_musicVolumeId, settings.MusicVolume);
    settings.EffectsVolume = GorvaSaveData::GetIntValue(c_effectsVolumeId, settings.EffectsVolume);
    settings.AudioOffsetMs = GorvaSaveData::GetIntValue(c_audioOffsetId, settings.AudioOffsetMs);
    // Any value but 0 is on, as a hand-edited save may have it.
    settings.ReducedMotion = GorvaSaveData::GetIntValue(c_reducedMotionId, 0) != 0;
    settings.LargerText = GorvaSaveData::GetIntValue(c_largerTextId, 0) != 0;
    settings.Vibration = GorvaSaveData::GetIntValue(c_vibrationId, settings.Vibration);
    return settings.Clamped();
}

GameSettings GameSettings::Clamped() const {
    GameSettings clamped = *this;
    clamped.MusicVolume = std::clamp(MusicVolume, 0, 100);
    clamped.EffectsVolume = std::clamp(EffectsVolume, 0, 100);
    clamped.AudioOffsetMs = std::clamp(AudioOffsetMs, -c_maxOffsetMs, c_maxOffsetMs);
    clamped.Vibration = std::clamp(Vibration, -1, 1);
    return clamped;
}

void GameSettings::Save() const {
    const GameSettings clamped = Clamped();
    GorvaSaveData::SetIntValue(c_musicVolumeId, clamped.MusicVolume, false);
    GorvaSaveData::SetIntValue(c_effectsVolumeId, clamped.EffectsVolume, false);
    GorvaSaveData::SetIntValue(c_audioOffsetId, clamped.AudioOffsetMs, false);
    GorvaSaveData::SetIntValue(c_reducedMotionId, clamped.ReducedMotion ? 1 : 0, false);
    GorvaSaveData::SetIntValue(c_largerTextId, clamped.LargerText ? 1 : 0, false);
    GorvaSaveData::SetIntValue(c_vibrationId, clamped.Vibration, true);
}

}  // namespace kelno

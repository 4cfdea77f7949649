/*
 * Builds a level's platforms out of bare scene objects, so a track can be counted or measured
 * without the game's own scene.
 */
#include "TrackLayout.h"

#include "game/KelnoAudioGame.h"

namespace kelno {

TrackBuilder& LayOutTrack(platform::Scene& scene, const LevelScriptable& level) {
    auto& builder = scene.CreateObject("Track").AddComponent<TrackBuilder>();
    // The template attaches no components; callers here read only names, positions and counts.
    builder.SetPlatformPrefab(platform::ObjectTemplate(
        "Platform", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            return s.CreateObject("Platform", parent);
        }));
    builder.BuildLevel(level, KelnoAudioGame::m_defaultDistance);
    return builder;
}

}  // namespace kelno

#pragma once
// Lays out a level's track in a scene of its own, with no window, the way a
// level start does: for commands that print or count the platforms.
#include "game/LevelScriptable.h"
#include "game/TrackBuilder.h"
#include "platform/core/Scene.h"

namespace kelno {

// The builder lives in `scene`, its platforms built.
TrackBuilder& LayOutTrack(platform::Scene& scene, const LevelScriptable& level);

}  // namespace kelno

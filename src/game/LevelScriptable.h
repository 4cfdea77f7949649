#pragma once
// One level: a song and the streams worked out from it. Streams and clips are
// shared assets; several levels may hold the same one.
#include "platform/audio/AudioClip.h"
#include "streams/KelnoData_Scriptable.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kelno {

struct LevelScriptable {
    std::string TrackName;
    std::shared_ptr<KelnoData_Scriptable> MelodyData;
    std::shared_ptr<KelnoData_Scriptable> EnergyData;
    std::shared_ptr<KelnoData_Scriptable> SegmentsData;
    // Kept with the level; the game shows the live spectrum instead.
    std::shared_ptr<KelnoData_Scriptable> EqualizerData;
    std::shared_ptr<platform::AudioClip> AudioClip;

    // The song's file, which a streamed clip reads again each time it plays.
    std::filesystem::path AudioPath;
    std::filesystem::path SourcePath;
};

}  // namespace kelno
